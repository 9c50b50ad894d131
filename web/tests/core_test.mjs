// SPDX-License-Identifier: MIT
// The built page's module under node: the texts the page gets back for each
// kind of outcome, the separator rule, a module that traps made anew, and the
// module made from the page's gzip stream, from its plain bytes and from a
// damaged stream.
//   ORIFICE_PAGE=build/web/web/orifice.html node --test web/tests/core_test.mjs
import assert from 'node:assert/strict';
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
