// SPDX-License-Identifier: MIT
// The calculation sheet of a building's file, timed: `orifice-calc sheet`
// natively (the whole process) and the page's module under node (V8, the
// engine of Chromium; the sheet call alone), each the median of RUNS runs.
//   node sheet_bench.mjs PAGE ORIFICE_CALC [ROWS] [RUNS]    (defaults 1000, 15)
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {LoadPageCore} from '../tests/page_core.mjs';

const [page, native, rowsText = '1000', runsText = '15'] = process.argv.slice(2);
const rows = Number(rowsText);
const runs = Number(runsText);
const lines = ['编号,楼层,page,size,first,velocity,备注'];
const sizes = ['DN50', 'DN65', 'DN80', 'DN100', 'DN150'];
for (let i = 0; i < rows; ++i) {
  const page = i % 3 ? 'bore' : 'loss';
  lines.push(`XHL-${i % 40} ${i % 30 + 1}F,${i % 30 + 1}F,${page},${sizes[i % 5]},${5 + (i % 30)},1.2,消火栓`);
}
const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'orifice-sheet-')), 'building.csv');
fs.writeFileSync(file, lines.join('\r\n') + '\r\n');
const data = fs.readFileSync(file);
const median = (times) => times.sort((a, b) => a - b)[Math.floor(times.length / 2)];

const nativeTimes = [];
let sheetBytes = 0;
for (let r = 0; r < runs; ++r) {
  const start = performance.now();
  const run = spawnSync(native, ['sheet', '--fire-codes', '--date', '2026-12-16', file], {maxBuffer: 1 << 30});
  nativeTimes.push(performance.now() - start);
  if (run.status !== 0) throw new Error('orifice-calc sheet: ' + run.stderr);
  sheetBytes = run.stdout.length;
}

const core = await LoadPageCore(page);
const moduleTimes = [];
for (let r = 0; r < runs; ++r) {
  let at = 0;
  let bytes = 0;
  const start = performance.now();
  const status = core.sheet({
    fireCodes: true, separator: '.', name: 'building.csv',
    head: {project: '', designer: '', checker: '', date: '2026-12-16'},
    input: (wanted) => {
      const part = data.subarray(at, Math.min(data.length, at + wanted));
      at += part.length;
      return part;
    },
    output: (chunk) => { bytes += chunk.length; },
    error: () => {},
  });
  moduleTimes.push(performance.now() - start);
  if (status !== 0 || bytes !== sheetBytes) throw new Error(`module sheet: status ${status}, ${bytes} bytes`);
}
fs.rmSync(path.dirname(file), {recursive: true});
console.log(`sheet of ${rows} rows (${(sheetBytes / 1e6).toFixed(2)} MB): orifice-calc ${median(nativeTimes).toFixed(1)} ms ` +
            `(whole process), the page's module ${median(moduleTimes).toFixed(1)} ms (median of ${runs})`);
