// SPDX-License-Identifier: MIT
// A Calculate on the fire codes' basis inside the module beside the manual
// basis's, in interleaved runs of the bench build (orifice_web_bench.wasm)
// under node: the medians of 15 runs of each and their ratio; target at most
// 1.2 times. Exits 1 when it is missed.
//   node code_basis_bench.mjs build/web/web/orifice_web_bench.wasm
import fs from 'node:fs';
import path from 'node:path';
import vm from 'node:vm';
import {fileURLToPath} from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
vm.runInThisContext(fs.readFileSync(path.join(here, '../page/core.js'), 'utf8'));
const core = await globalThis.OrificeCore.compile(fs.readFileSync(process.argv[2]));
const {orifice_bench_calculate: manual, orifice_bench_calculate_code: codes} = core.exports;

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const count = 20000;
function Time(run, page) {
  const start = process.hrtime.bigint();
  run(page, count);
  return Number(process.hrtime.bigint() - start) / count;
}
let missed = false;
for (const [page, name] of [[0, 'bore'], [1, 'head loss']]) {
  manual(page, count / 10);  // warm-up
  codes(page, count / 10);
  const times = {manual: [], codes: []};
  for (let r = 0; r < 15; ++r) {
    // Alternate which runs first, so that neither always follows the other.
    for (const which of r % 2 === 0 ? ['manual', 'codes'] : ['codes', 'manual']) {
      times[which].push(Time(which === 'manual' ? manual : codes, page));
    }
  }
  const ratio = median(times.codes) / median(times.manual);
  const met = ratio <= 1.2;
  missed ||= !met;
  console.log(`web: Calculate, ${name} page, in the module: codes' basis ${(median(times.codes) / 1000).toFixed(2)} us, ` +
              `manual ${(median(times.manual) / 1000).toFixed(2)} us; ratio ${ratio.toFixed(2)}, ` +
              `target <= 1.20: ${met ? 'met' : 'MISSED'}`);
}
process.exit(missed ? 1 : 0);
