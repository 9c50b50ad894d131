// SPDX-License-Identifier: MIT
// The built page's module under node: the texts the page gets back for each
// kind of outcome, the separator rule, a module that traps made anew, and the
// module made from the page's gzip stream, from its plain bytes and from a
// damaged stream; on the fire codes' basis, the Calculate and the page's
// sheet against the native orifice-calc; the riser's defaults as the page
// fills them in, and the riser's and the sheet's refusal of texts that are
// not UTF-8.
//   ORIFICE_PAGE=build/web/web/orifice.html ORIFICE_NATIVE_CALC=build/release/cli/orifice-calc \
//       node --test web/tests/core_test.mjs
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import test from 'node:test';
import zlib from 'node:zlib';
import {LoadPageCore, PageInlined} from './page_core.mjs';

const core = await LoadPageCore();

const kBoreReport = '已知：\r\n(1)选用管径：DN65；\r\n(2)要减的水压：20(米)；\r\n(3)流速：1.0(米/秒)；\r\n\r\n' +
    '计算结果：\r\n调压孔板的孔径：d=18.20(毫米)；\r\n\r\n计算依据：《建筑给水排水设计手册》；';
const kLossReport = '已知：\r\n(1)选用管径：DN65；\r\n(2)调压孔板的孔径：10(毫米)；\r\n(3)流速：1.0(米/秒)\r\n\r\n' +
    '计算结果：\r\n水头损失：H=2367.59(千帕)=241.59(米水柱)。\r\n\r\n计算依据：《建筑给水排水设计手册》；\r\n1米水柱约等于9.8千帕。';

test('each kind of outcome reaches the page whole', () => {
  const cases = [
    [0, '.', ['DN65', '20', '1.0'], {kind: 'Report', reportText: kBoreReport}],
    [1, '.', ['DN65', '10', '1.0'], {kind: 'Report', reportText: kLossReport}],
    [0, '.', ['DN65', '', ''], {kind: 'InputError', message: '输入数据[要减的水压]有误，请重新输入!', focusField: 'HeadField'}],
    [0, '.', ['DN65', '20', '1..2'], {kind: 'InputError', message: '输入数据[流速]有误，请重新输入!', focusField: 'VelocityField'}],
    [1, '.', ['DN65', 'x', '1.0'], {kind: 'InputError', message: '输入数据[调压孔板的孔径]有误，请重新输入!', focusField: 'BoreField'}],
    [1, '.', ['DN65', '10', ''], {kind: 'InputError', message: '输入数据[流速]有误，请重新输入!', focusField: 'VelocityField'}],
    [0, '.', ['DN65', '20', '0'], {kind: 'NoChange'}],
    [1, '.', ['', '10', '1.0'], {kind: 'InputError', message: '输入数据[选用管径]有误，请重新输入!', focusField: 'SizeField'}],
    [0, '.', ['DN-65', '20', '1.0'], {kind: 'InputError', message: '输入数据[选用管径]有误，请重新输入!', focusField: 'SizeField'}],
    [1, ',', ['DN65,0', '10', '1,0'], {kind: 'InputError', message: '输入数据[选用管径]有误，请重新输入!', focusField: 'SizeField'}],
    [0, '.', ['DN0', '', '1.0'], {kind: 'InputError', message: '输入数据[要减的水压]有误，请重新输入!', focusField: 'HeadField'}],
    [0, ',', ['DN65', '20', '1,0'], {kind: 'Report', reportText: kBoreReport.replace('1.0', '1,0').replace('18.20', '18,20')}],
    [0, ',', ['DN65', '20', '1.0'], {kind: 'InputError', message: '输入数据[流速]有误，请重新输入!', focusField: 'VelocityField'}],
    // Texts the page cannot filter (pastes) are echoed as typed, control characters and all.
    [0, '.', ['DN65', ' 20', '1.0\u0000"\\'], {kind: 'InputError', message: '输入数据[流速]有误，请重新输入!', focusField: 'VelocityField'}],
    [0, '.', ['DN65', '20 ', '1 '], {kind: 'Report', reportText: kBoreReport.replace('：20(', '：20 (').replace('1.0(', '1 (')}],
  ];
  for (const [page, separator, texts, outcome] of cases) {
    assert.deepEqual(core.calculate(page, separator, ...texts), outcome, `page ${page} ${JSON.stringify(texts)}`);
  }
});

test('the separator follows a decimal symbol when it is one one-byte character', () => {
  for (const [symbol, separator] of [[',', ','], ['.', '.'], ['\u066b', '.'], ['', '.'], [',,', '.'], ['5', '.'],
    [' ', '.'], ['\u00a0', '.']]) {
    assert.equal(core.separatorFor(symbol), separator, JSON.stringify(symbol));
  }
});

test('a trap inside the module ends the call with a ModuleFault, and the module is made anew', async () => {
  // A head of 30 million spaces and a digit reads as 1, and its report echoes
  // it: more than the module's 64 MiB, so the allocation fails and traps.
  const huge = ' '.repeat(30_000_000) + '1';
  assert.throws(() => core.calculate(0, '.', 'DN65', huge, '1.0'), core.constructor.ModuleFault);
  assert.throws(() => core.calculate(0, '.', 'DN65', '20', '1.0'), core.constructor.ModuleFault,
    'no call while the module is being made anew');
  await core.ready;
  assert.deepEqual(core.calculate(0, '.', 'DN65', '20', '1.0'), {kind: 'Report', reportText: kBoreReport});
});

test('the module is made alike from a gzip stream and from plain bytes; a damaged stream is refused', async () => {
  const OrificeCore = core.constructor;
  const text = PageInlined('OrificeModule');
  const gzipped = OrificeCore.decodeBase64(text);
  assert.deepEqual(gzipped.subarray(0, 2), Uint8Array.of(0x1f, 0x8b), 'the page holds a gzip stream');
  // Line breaks and spaces in the base64 text are skipped.
  assert.deepEqual(OrificeCore.decodeBase64(text.replace(/.{76}/g, '$&\r\n ')), gzipped);
  const plain = new Uint8Array(zlib.gunzipSync(gzipped));
  for (const [what, bytes] of [['gzip stream', gzipped], ['plain bytes', plain], ['plain ArrayBuffer', plain.buffer]]) {
    const made = await OrificeCore.compile(bytes);
    assert.deepEqual(made.calculate(0, '.', 'DN65', '20', '1.0'), {kind: 'Report', reportText: kBoreReport}, what);
  }
  const cut = gzipped.subarray(0, gzipped.length >> 1);
  const flipped = gzipped.slice();
  flipped[flipped.length >> 1] ^= 0xff;
  for (const [what, bytes] of [['cut off', cut], ['a byte changed', flipped]]) {
    await assert.rejects(OrificeCore.compileModule(bytes), undefined, what);
  }
});

// The native command's standard output (the whole of it; a failure to run it
// fails the test).
function Native(args, locale = 'C.UTF-8') {
  const native = process.env.ORIFICE_NATIVE_CALC;
  assert.ok(native, 'ORIFICE_NATIVE_CALC names the native orifice-calc');
  const done = spawnSync(native, args, {env: {LC_ALL: locale}});
  assert.equal(done.error, undefined);
  return done.stdout.toString('utf8');
}

// Rows on the fire codes' basis: page, separator, texts (inner and flow
// null: not given), fire codes, and what the row must reach (the kind, the
// focused field or the device), so that equal answers cannot both be empty.
const kCodeRows = [
  [0, '.', {size: 'DN100', first: '7', velocity: '1.4', inner: '100', flow: null}, false, 'Report'],
  [1, '.', {size: 'DN100', first: '42.57', velocity: '1.4', inner: '106', flow: null}, true, 'Report'],
  [0, ',', {size: 'DN100', first: '7', velocity: '1,4', inner: '100', flow: null}, true, 'Report'],
  // With a flow the velocity is not read, whatever its text.
  [0, '.', {size: 'DN65', first: '35', velocity: 'abc', inner: '68', flow: '5'}, true, 'Report'],
  [1, '.', {size: 'DN65', first: '20', velocity: '', inner: '68', flow: '5'}, true, 'Report'],
  // The DN65 hydrant at 5 L/s losing 45 m: under 20 mm, so the restrictor.
  [0, '.', {size: 'DN65', first: '45', velocity: '', inner: '68', flow: '5'}, true, 'restrictor'],
  [0, '.', {size: 'DN65', first: '200', velocity: '', inner: '68', flow: '5'}, true, 'restrictor'],
  [0, '.', {size: 'DN65', first: '35', velocity: '1.0', inner: '', flow: null}, true, 'InnerField'],
  [1, '.', {size: 'DN65', first: '20', velocity: '1.0', inner: '6x', flow: null}, false, 'InnerField'],
  [1, '.', {size: 'DN65', first: '20', velocity: '1.0', inner: '68', flow: 'x'}, true, 'FlowField'],
  [0, '.', {size: 'DN65', first: '35', velocity: '1.0', inner: '68', flow: ''}, false, 'FlowField'],
  [1, '.', {size: 'DN65', first: '1', velocity: '1.0', inner: '68', flow: null}, false, 'BoreField'],
  [0, '.', {size: 'DN65', first: '35', velocity: '', inner: '68', flow: null}, false, 'VelocityField'],
  [0, '.', {size: 'DN66', first: '35', velocity: '1.0', inner: '68', flow: null}, false, 'SizeField'],
  [0, '.', {size: 'DN65', first: '35', velocity: '0', inner: '68', flow: null}, true, 'NoChange'],
];

// `orifice-calc [--fire-codes] --basis gb50974 ...` for such a row, as the
// command line takes it: with a flow, no velocity.
function CodeArgs(page, {size, first, velocity, inner, flow}, fireCodes) {
  return [...(fireCodes ? ['--fire-codes'] : []), '--basis', 'gb50974', ...(inner === '' ? [] : ['--inner', inner]),
    ...(flow === null ? [] : ['--flow', flow]), page === 0 ? 'bore' : 'loss', size, first,
    ...(flow === null ? [velocity] : [])];
}

test('the codes\' Calculate answers the native command\'s JSON byte for byte', async () => {
  for (const [page, separator, texts, fireCodes, reached] of kCodeRows) {
    const what = `page ${page} ${JSON.stringify(texts)} fire codes ${fireCodes}`;
    const native = Native(['--json', ...CodeArgs(page, texts, fireCodes)], separator === ',' ? 'de_DE.UTF-8' : 'C.UTF-8');
    const outcome = core.calculateCode(page, separator, texts, {fireCodes});
    assert.equal(JSON.stringify(outcome) + '\n', native, what);
    assert.equal(outcome.basis, 'gb50974', what);
    assert.ok([outcome.kind, outcome.focusField, outcome.device && outcome.device.kind].includes(reached),
      `${what}: reaches ${reached}`);
    assert.equal('fireCodes' in outcome, fireCodes, what);
  }
  // A page that is neither is refused (and the module made anew, as after any throw in it).
  assert.throws(() => core.calculateCode(2, '.', kCodeRows[0][2]), /refused/);
  await core.ready;
});

test('the codes\' page sheet is the native sheet of a file of that one row', () => {
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'orifice-code-sheet-'));
  const head = {project: '某住宅楼<给水>', designer: '张工', checker: '', date: '2026-12-18'};
  // page, texts, fire codes, a text the sheet must hold
  const rows = [
    [0, {size: 'DN65', first: '45', velocity: '1.0', inner: '68', flow: '5'}, true, '改设节流管'],
    [1, {size: 'DN100', first: '42.57', velocity: '1.4', inner: '106', flow: null}, false, 'dk=41.57(毫米)'],
    [0, {size: 'DN65', first: '35', velocity: '1.0', inner: '', flow: null}, true, '管道的内径di'],
  ];
  try {
    for (const [page, texts, fireCodes, shown] of rows) {
      const file = path.join(scratch, 'one.csv');
      fs.writeFileSync(file, 'page,size,first,velocity,inner,flow\n' +
        [page === 0 ? 'bore' : 'loss', texts.size, texts.first, texts.flow === null ? texts.velocity : '', texts.inner,
          texts.flow ?? ''].join(',') + '\n');
      const native = Native(['sheet', ...(fireCodes ? ['--fire-codes'] : []), '--basis', 'gb50974',
        '--project', head.project, '--designer', head.designer, '--checker', head.checker, '--date', head.date, file]);
      const sheet = core.pageCodeSheet(page, '.', fireCodes, texts, head);
      // The one row's heading names the file's line there, and nothing here.
      const heading = /<h3>第1项[^<]*<\/h3>/;
      assert.equal(sheet.match(heading)[0], '<h3>第1项</h3>');
      assert.equal(sheet.replace(heading, ''), native.replace(heading, ''), JSON.stringify(texts));
      assert.ok(sheet.includes(shown), `${JSON.stringify(texts)} shows ${shown}`);
      assert.ok(sheet.includes('某住宅楼&lt;给水&gt;'), 'the head as text');
    }
  } finally {
    fs.rmSync(scratch, {recursive: true, force: true});
  }
});

// The riser's file and data of the tests below: outlets every 3 m up to 45 m, one below the supply.
function RiserFile() {
  const rows = ['编号,楼层,elevation,size,inner,flow', 'XHL-1,B1,-6,DN65,68,5'];
  for (let k = 0; k < 16; ++k) rows.push(`XHL-1,${k + 1}F,${3 * k},DN65,68,5`);
  return Buffer.from(rows.join('\n') + '\n');
}

// The riser through the module: {status, out, err} as text.
function ModuleRiser(file, separator, riser, more = {}) {
  let at = 0;
  const out = [];
  const err = [];
  const status = core.riser({separator, name: 'riser.csv', riser, ...more,
    input: (wanted) => {
      const part = file.subarray(at, Math.min(file.length, at + wanted));
      at += part.length;
      return part;
    },
    output: (bytes) => out.push(bytes), error: (bytes) => err.push(bytes)});
  return {status, out: Buffer.concat(out).toString('utf8'), err: Buffer.concat(err).toString('utf8')};
}

test('the riser\'s defaults, as the page fills its fields with them, are the command line\'s options left out', () => {
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'orifice-riser-defaults-'));
  try {
    for (const [separator, locale] of [['.', 'C.UTF-8'], [',', 'de_DE.UTF-8']]) {
      const {riserDefaults} = core.formRules(separator);
      assert.deepEqual(riserDefaults, {ceiling: `0${separator}50`, minimum: `0${separator}35`});
      const file = path.join(scratch, 'riser.csv');
      fs.writeFileSync(file, RiserFile());
      const data = {supply: `0${separator}90`, at: '-5', riserInner: '106', riserFlow: '10', c: '120',
        local: `0${separator}2`};
      for (const sheet of [false, true]) {
        const native = Native(['riser', '--basis', 'gb50974', '--supply', data.supply, '--at', data.at,
          '--riser-inner', data.riserInner, '--riser-flow', data.riserFlow, '--c', data.c, '--local', data.local,
          '--fire-codes', ...(sheet ? ['--sheet', '--date', '2027-01-05'] : []), file], locale);
        const page = ModuleRiser(RiserFile(), separator, {...data, ...riserDefaults, target: ''},
          {fireCodes: true, sheet, head: {project: '', designer: '', checker: '', date: '2027-01-05'}});
        assert.deepEqual([page.status, page.err], [0, ''], `${separator} sheet ${sheet}`);
        assert.equal(page.out, native, `${separator} sheet ${sheet}`);
        assert.ok(native.includes(`上限0${separator}50MPa`), 'the ceiling is in the notes');
      }
    }
  } finally {
    fs.rmSync(scratch, {recursive: true, force: true});
  }
});

test('the riser and the sheet refuse texts that are not UTF-8 with the message in Chinese, and write nothing', () => {
  // Bytes no page's text can hold (its texts are made UTF-8 by the encoder): put into the module directly.
  const {exports} = core;
  const point = '.'.charCodeAt(0);
  const utf8 = (text) => Array.from(Buffer.from(text));
  // orifice_riser's texts: the name, the nine texts of the riser, the head's four.
  const riserTexts = ({name = utf8('r'), supply = utf8('0.90'), project = []}) => [name, supply, ...['-5', '106', '10',
    '120', '0.2', '', '', ''].map(utf8), project, [], [], []];
  const riser = (sheet) => (places) => exports.orifice_riser(0, sheet, 0, 0, 0, point, ...places);
  // what, the texts in the order of the call's arguments, the call with their places
  const cases = [
    ['riser, the supply', riserTexts({supply: [0x30, 0xff]}), riser(0)],
    ['riser, the name', riserTexts({name: [0x72, 0xc3]}), riser(0)],
    ['riser\'s sheet, the project', riserTexts({project: [0xe6, 0xa5]}), riser(1)],
    // orifice_sheet's texts: the name, the head's four.
    ['sheet, the checker', [utf8('r'), utf8('P'), utf8('D'), [0x80], utf8('2027-01-05')],
      (places) => exports.orifice_sheet(0, 0, point, ...places, 0)],
  ];
  for (const [what, texts, call] of cases) {
    const bytes = texts.flat();
    const block = exports.orifice_alloc(bytes.length);
    new Uint8Array(exports.memory.buffer, block, bytes.length).set(bytes);
    const places = [];
    let at = block;
    for (const text of texts) {
      places.push(at, text.length);
      at += text.length;
    }
    const out = [];
    const err = [];
    let read = 0;
    const status = core.WithStreams({input: () => {
      ++read;
      return new Uint8Array(0);
    }, output: (b) => out.push(b), error: (b) => err.push(b)}, () => call(places));
    exports.orifice_free(block);
    assert.equal(status, 2, what);
    assert.deepEqual([Buffer.concat(out).length, read], [0, 0], `${what}: nothing read or written`);
    // The command line's "the texts must be UTF-8", as the catalogue gives it in Chinese.
    assert.equal(Buffer.concat(err).toString('utf8'), '文字须是UTF-8\n', what);
  }
});
