// SPDX-License-Identifier: MIT
// A riser of 100 outlets read, walked and written in the page's module under
// node (V8, the engine of Chromium; the riser call alone, the file served
// from memory as the worker serves it), as CSV and as its sheet, each the
// median of RUNS runs after one unmeasured run; the native `orifice-calc
// riser` on the same file beside it (the whole process). Target: the CSV
// within 25 ms. Exits 1 when it is missed.
//   node riser_bench.mjs PAGE ORIFICE_CALC [OUTLETS] [RUNS]    (defaults 100, 15)
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {LoadPageCore} from '../tests/page_core.mjs';

const [page, native, outletsText = '100', runsText = '15'] = process.argv.slice(2);
const outlets = Number(outletsText);
const runs = Number(runsText);
const kTargetMs = 25;

// A tall riser: an outlet every 3 m from the basement up, DN65 branches and
// every tenth a DN100 sprinkler branch; with this supply 69 outlets need a
// restrictor, 10 a plate, 16 nothing and 5 at the top are out of its reach,
// so that most rows take the whole walk, the plate and the way out.
const lines = ['编号,楼层,elevation,size,inner,flow,备注'];
for (let k = 0; k < outlets; ++k) {
  const sprinkler = k % 10 === 9;
  lines.push(`XHL-1 ${k + 1}F,${k + 1}F,${3 * k - 6},${sprinkler ? 'DN100,100,10' : 'DN65,68,5'},` +
             (sprinkler ? '喷淋' : '消火栓'));
}
const data = Buffer.from(lines.join('\r\n') + '\r\n');
const riser = {supply: '3.00', at: '-10', riserInner: '150', riserFlow: '40', c: '120', local: '0.2', ceiling: '',
  target: '', minimum: ''};
const riserOptions = ['--supply', riser.supply, '--at', riser.at, '--riser-inner', riser.riserInner, '--riser-flow',
  riser.riserFlow, '--c', riser.c, '--local', riser.local];
const head = {project: '某住宅楼', designer: '', checker: '', date: '2027-01-05'};
const median = (times) => [...times].sort((a, b) => a - b)[Math.floor(times.length / 2)];

const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'orifice-riser-')), 'riser.csv');
fs.writeFileSync(file, data);
// The native command's bytes and time, for the module's to match and stand beside.
function Native(more) {
  const times = [];
  let out = null;
  for (let r = 0; r <= runs; ++r) {
    const start = performance.now();
    const run = spawnSync(native, ['riser', '--basis', 'gb50974', ...riserOptions, '--fire-codes', ...more, file],
      {maxBuffer: 1 << 30});
    if (r > 0) times.push(performance.now() - start);
    if (run.status !== 0) throw new Error('orifice-calc riser: ' + run.stderr);
    out = run.stdout;
  }
  return {out, ms: median(times)};
}

const core = await LoadPageCore(page);
function InModule(sheet, expected) {
  const times = [];
  for (let r = 0; r <= runs; ++r) {
    let at = 0;
    const output = [];
    const start = performance.now();
    const status = core.riser({
      separator: '.', name: 'riser.csv', riser, fireCodes: true, sheet, head,
      input: (wanted) => {
        const part = data.subarray(at, Math.min(data.length, at + wanted));
        at += part.length;
        return part;
      },
      output: (chunk) => output.push(chunk),
      error: () => {},
    });
    if (r > 0) times.push(performance.now() - start);
    const bytes = Buffer.concat(output);
    if (status !== 0 || !bytes.equals(expected)) {
      throw new Error(`the module's riser: status ${status}, ${bytes.length} bytes, not the native command's`);
    }
  }
  return median(times);
}

const csv = Native([]);
const sheet = Native(['--sheet', '--project', head.project, '--date', head.date]);
const csvMs = InModule(false, csv.out);
const sheetMs = InModule(true, sheet.out);
fs.rmSync(path.dirname(file), {recursive: true});
const met = csvMs <= kTargetMs;
console.log(`web: riser of ${outlets} outlets in the page's module (median of ${runs}): CSV ${csvMs.toFixed(2)} ms ` +
            `(${(csv.out.length / 1e3).toFixed(0)} kB), target <= ${kTargetMs} ms: ${met ? 'met' : 'MISSED'}; ` +
            `sheet ${sheetMs.toFixed(2)} ms (${(sheet.out.length / 1e3).toFixed(0)} kB); orifice-calc riser ` +
            `${csv.ms.toFixed(1)} ms and ${sheet.ms.toFixed(1)} ms (whole process)`);
process.exit(met ? 0 : 1);
