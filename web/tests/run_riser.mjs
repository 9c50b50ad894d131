// SPDX-License-Identifier: MIT
// `orifice-calc [--json] [--bom] riser --basis gb50974 --supply=P0 --at=Z0
// --riser-inner=DI --riser-flow=Q --c=C --local=K [--ceiling=...]
// [--target=...] [--minimum=...] [--fire-codes] [--encoding=E] [--sheet
// [--project=P] [--designer=D] [--checker=C] [--date=T]] NAME` through the
// built page's module: reads FILE, writes the CSV, JSON or sheet to standard
// output and the message to standard error, and exits with the command's
// status.
//   node run_riser.mjs PAGE FILE NAME DECIMAL_SYMBOL [OPTION...]
// OPTION: as above, each value given in the same word (--supply=0.90); an
// option left out is an empty text, one given twice takes the last, as on the
// command line.
import fs from 'node:fs';
import {LoadPageCore} from './page_core.mjs';

const [page, file, name, symbol, ...options] = process.argv.slice(2);
const given = (option) => options.includes(option);
const value = (option, otherwise = '') => {
  const found = options.findLast((o) => o.startsWith(option + '='));
  return found === undefined ? otherwise : found.slice(option.length + 1);
};
const core = await LoadPageCore(page);
const data = fs.readFileSync(file);
let at = 0;
const output = [];
const error = [];
const status = core.riser({
  separator: core.separatorFor(symbol),
  name,
  input: (wanted) => {
    const part = data.subarray(at, Math.min(data.length, at + wanted));
    at += part.length;
    return part;
  },
  output: (bytes) => output.push(bytes),
  error: (bytes) => error.push(bytes),
  riser: {
    supply: value('--supply'),
    at: value('--at'),
    riserInner: value('--riser-inner'),
    riserFlow: value('--riser-flow'),
    c: value('--c'),
    local: value('--local'),
    ceiling: value('--ceiling'),
    target: value('--target'),
    minimum: value('--minimum'),
  },
  json: given('--json'),
  sheet: given('--sheet'),
  fireCodes: given('--fire-codes'),
  bom: given('--bom'),
  encoding: value('--encoding', 'auto'),
  head: {project: value('--project'), designer: value('--designer'), checker: value('--checker'), date: value('--date')},
});
fs.writeFileSync(1, Buffer.concat(output));
fs.writeFileSync(2, Buffer.concat(error));
process.exitCode = status;
