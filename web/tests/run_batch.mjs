// SPDX-License-Identifier: MIT
// `orifice-calc [--json] batch NAME` through the built page's module: reads
// FILE, writes the rows to standard output and the message to standard error,
// and exits with the command's status.
//   node run_batch.mjs PAGE FILE NAME DECIMAL_SYMBOL [--json]
import fs from 'node:fs';
import {LoadPageCore} from './page_core.mjs';

const [page, file, name, symbol, option] = process.argv.slice(2);
const core = await LoadPageCore(page);
const data = fs.readFileSync(file);
let at = 0;
const output = [];
const error = [];
const status = core.batch({
  json: option === '--json',
  separator: core.separatorFor(symbol),
  name,
  input: (wanted) => {
    const part = data.subarray(at, Math.min(data.length, at + wanted));
    at += part.length;
    return part;
  },
  output: (bytes) => output.push(bytes),
  error: (bytes) => error.push(bytes),
});
fs.writeFileSync(1, Buffer.concat(output));
fs.writeFileSync(2, Buffer.concat(error));
process.exitCode = status;
