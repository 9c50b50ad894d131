// SPDX-License-Identifier: MIT
// `orifice-calc [--json] [--bom] [--encoding=E] [--basis=B] batch NAME` or
// `orifice-calc sheet [--fire-codes] [--encoding=E] [--basis=B] [--project=P]
// ... [--date=T] NAME` through the built page's module: reads FILE, writes the
// rows (or the sheet) to standard output and the message to standard error,
// and exits with the command's status.
//   node run_batch.mjs PAGE FILE NAME DECIMAL_SYMBOL [OPTION...]
// OPTION: --json, --bom, --encoding=E, --basis=B, --sheet, --fire-codes, --project=P,
// --designer=D, --checker=C, --date=T (the sheet's, each given as one word).
import fs from 'node:fs';
import {LoadPageCore} from './page_core.mjs';

const [page, file, name, symbol, ...options] = process.argv.slice(2);
const given = (option) => options.includes(option);
const value = (option, otherwise = '') => {
  const found = options.find((o) => o.startsWith(option + '='));
  return found === undefined ? otherwise : found.slice(option.length + 1);
};
const core = await LoadPageCore(page);
const data = fs.readFileSync(file);
let at = 0;
const output = [];
const error = [];
const streams = {
  separator: core.separatorFor(symbol),
  name,
  encoding: value('--encoding', 'auto'),
  basis: value('--basis', 'manual'),
  input: (wanted) => {
    const part = data.subarray(at, Math.min(data.length, at + wanted));
    at += part.length;
    return part;
  },
  output: (bytes) => output.push(bytes),
  error: (bytes) => error.push(bytes),
};
const status = given('--sheet')
  ? core.sheet({
    ...streams,
    fireCodes: given('--fire-codes'),
    head: {
      project: value('--project'),
      designer: value('--designer'),
      checker: value('--checker'),
      date: value('--date'),
    },
  })
  : core.batch({...streams, json: given('--json'), bom: given('--bom')});
fs.writeFileSync(1, Buffer.concat(output));
fs.writeFileSync(2, Buffer.concat(error));
process.exitCode = status;
