// SPDX-License-Identifier: MIT
// The time of one Calculate command inside the module (the bench build of it,
// orifice_web_bench.wasm), under node: the median of 15 runs of a loop, and of
// one call through the page's script (texts in, outcome out).
//   node calculate_bench.mjs build/web/web/orifice_web_bench.wasm
import fs from 'node:fs';
import path from 'node:path';
import vm from 'node:vm';
import {fileURLToPath} from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
vm.runInThisContext(fs.readFileSync(path.join(here, '../page/core.js'), 'utf8'));
const core = await globalThis.OrificeCore.compile(fs.readFileSync(process.argv[2]));

const median = (xs) => xs.sort((a, b) => a - b)[Math.floor(xs.length / 2)];
function PerCall(run, count) {
  run(count / 10);  // warm-up
  const runs = [];
  for (let r = 0; r < 15; ++r) {
    const start = process.hrtime.bigint();
    run(count);
    runs.push(Number(process.hrtime.bigint() - start) / count);
  }
  return [median(runs), Math.min(...runs)];
}
const count = 20000;
for (const [page, name] of [[0, 'bore'], [1, 'head loss']]) {
  const inModule = PerCall((n) => core.exports.orifice_bench_calculate(page, n), count);
  const texts = page === 0 ? ['DN65', '20', '1.0'] : ['DN65', '10', '1.0'];
  const throughScript = PerCall((n) => {
    for (let i = 0; i < n; ++i) core.calculate(page, '.', ...texts);
  }, count);
  const us = ([med, min]) => `${(med / 1000).toFixed(2)} us (fastest run ${(min / 1000).toFixed(2)})`;
  console.log(`web: Calculate, ${name} page: ${us(inModule)} in the module, ` +
              `${us(throughScript)} through the page's script; medians of 15 runs`);
}
