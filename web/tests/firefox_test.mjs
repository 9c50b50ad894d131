// SPDX-License-Identifier: MIT
// The page in Debian's Firefox ESR, headless, through puppeteer-core's
// Firefox support, from file://: one browser for the file; the reports
// against the native orifice-calc (on either basis), the decimal comma, the
// error box and the focus after it, a batch in the worker, a text of
// megabytes calculated in the worker, a riser's CSV, sheet and refusal in the
// worker, and no console error or request.
//   ORIFICE_PAGE=... ORIFICE_NATIVE_CALC=... node --test web/tests/firefox_test.mjs
import assert from 'node:assert/strict';
import {execFileSync, spawnSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {after, before, test} from 'node:test';
import {pathToFileURL} from 'node:url';
import puppeteer from 'puppeteer-core';

const pageUrl = pathToFileURL(path.resolve(process.env.ORIFICE_PAGE)).href;
const native = path.resolve(process.env.ORIFICE_NATIVE_CALC);

function Native(locale, ...args) {
  return execFileSync(native, args, {env: {LC_ALL: locale}, encoding: 'utf8'});
}

// The native command's messages (standard error) as the page shows them: the
// command run in a Chinese locale (the name decides; it need not be
// installed), each line without the "orifice-calc：" in front, which each
// must have.
function Shown(stderr) {
  const lines = stderr.toString('utf8').trimEnd().split('\n');
  for (const line of lines) assert.ok(line.startsWith('orifice-calc：'), `a native message in Chinese: ${line}`);
  return lines.map((line) => line.slice('orifice-calc：'.length)).join('\n');
}
const kChinese = {LC_ALL: 'zh_CN.UTF-8'};

// Milliseconds after which a wait in the page (its start, a batch, a worker)
// is a hang: long enough for a loaded 2-core machine; web/bench measures speed.
const HANG_LIMIT_MS = 60000;

let browser;
const seen = [];  // console errors and warnings, requests other than the page

// A headless Firefox ESR whose language (what navigator.language tells) is `language`.
function Launch(language) {
  return puppeteer.launch({
    browser: 'firefox',
    executablePath: '/usr/bin/firefox-esr',
    headless: true,
    extraPrefsFirefox: {'intl.accept_languages': language},
  });
}

before(async () => {
  browser = await Launch('zh-CN');
});
after(() => browser.close());

async function Open(from = browser) {
  const context = await from.createBrowserContext();
  const page = await context.newPage();
  page.setDefaultTimeout(HANG_LIMIT_MS);
  page.on('console', (m) => ['error', 'warn'].includes(m.type()) && seen.push(m.text()));
  page.on('request', (r) => r.url() !== pageUrl && !r.url().startsWith('blob:') && seen.push(r.url()));
  await page.goto(pageUrl);
  await page.waitForFunction(() => document.documentElement.dataset.ready);
  return page;
}

const value = (page, id) => page.$eval('#' + id, (e) => e.value);

test('Enter at start, then the head-loss page by click: the native reports', async () => {
  const page = await Open();
  assert.equal(await page.evaluate(() => document.activeElement.id), 'BitBtn1');
  await page.keyboard.press('Enter');
  assert.equal(await value(page, 'Memo1'), Native('C.UTF-8', 'bore', 'DN65', '20', '1.0'));
  await page.click('#TabSheet2Tab');
  await page.click('#BitBtn1');
  assert.equal(await value(page, 'Memo2'), Native('C.UTF-8', 'loss', 'DN65', '10', '1.0'));
});

test('the key filter, the error box and the focus after it', async () => {
  const page = await Open();
  await page.$eval('#Edit2', (e) => e.select());
  await page.keyboard.type('a-1,.5e');
  assert.equal(await value(page, 'Edit2'), '1.5');
  await page.$eval('#Edit2', (e) => { e.value = '1..2'; });
  await page.click('#BitBtn1');
  assert.deepEqual(await page.evaluate(() => [document.getElementById('ErrorBox').open,
    document.getElementById('ErrorBoxMessage').textContent, document.activeElement.id]),
  [true, '输入数据[要减的水压]有误，请重新输入!', 'ErrorBoxOK']);
  await page.keyboard.press('Escape');
  assert.deepEqual(await page.evaluate(() => [document.getElementById('ErrorBox').open, document.activeElement.id,
    document.activeElement.selectionStart, document.activeElement.selectionEnd]), [false, 'Edit2', 0, 4]);
});

test('on the codes\' basis the fields show and Calculate gives the native report; an input error focuses its field', async () => {
  const page = await Open();
  await page.click('#BasisGb50974');
  assert.equal(await page.$eval('#Inner1', (e) => e.checkVisibility()), true);
  await page.$eval('#Edit2', (e) => { e.value = '45'; });
  await page.click('#Inner1');
  await page.keyboard.type('6x8');
  await page.click('#Flow1');
  await page.keyboard.type('5');
  await page.click('#BitBtn1');
  assert.equal(await value(page, 'Memo1'),
    Native('C.UTF-8', '--basis', 'gb50974', '--inner', '68', '--flow', '5', 'bore', 'DN65', '45'));
  await page.$eval('#Inner1', (e) => { e.value = ''; });
  await page.click('#BitBtn1');
  assert.equal(await page.$eval('#ErrorBoxMessage', (e) => e.textContent),
    '按GB 50974-2014第10.3.3条计算须给出管道的内径di(毫米)，它不由公称直径推定。');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => !document.getElementById('ErrorBox').open);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'Inner1');
});

test('a German browser language gives the decimal comma', async () => {
  const german = await Launch('de-DE');
  try {
    const page = await Open(german);
    assert.equal(await page.evaluate(() => navigator.language), 'de-DE');
    assert.equal(await value(page, 'Edit3'), '1,0');
    await page.keyboard.press('Enter');
    assert.equal(await value(page, 'Memo1'), Native('de_DE.UTF-8', 'bore', 'DN65', '20', '1,0'));
  } finally {
    await german.close();
  }
});

test('a batch file runs in the worker; a malformed one gives the command line message', async () => {
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'orifice-firefox-'));
  fs.writeFileSync(path.join(scratch, 'ok.csv'), 'page,size,first,velocity\nbore,DN65,20,1.0\n');
  fs.writeFileSync(path.join(scratch, 'broken.csv'), 'page,size,first,velocity\nbore,DN65,"20,1.0\n');
  const page = await Open();
  for (const [name, status] of [['ok.csv', '0'], ['broken.csv', '2']]) {
    await page.evaluate(() => delete document.documentElement.dataset.batchStatus);
    await (await page.$('#BatchFile')).uploadFile(path.join(scratch, name));
    await page.waitForFunction(() => document.documentElement.dataset.batchStatus, {timeout: HANG_LIMIT_MS});
    assert.equal(await page.evaluate(() => document.documentElement.dataset.batchStatus), status);
    let message = '计算完成：ok.csv';
    if (status === '2') {
      try {
        execFileSync(native, ['batch', name], {cwd: scratch, env: kChinese, stdio: 'pipe'});
      } catch (e) {
        message = Shown(e.stderr);
      }
      assert.equal(message, 'broken.csv：第2行：引号中的字段没有结束引号');
    }
    assert.equal(await page.$eval('#BatchMessage', (e) => e.textContent), message);
    assert.ok(await page.$eval('#BatchDownload', (e) => !e.hidden && e.href.startsWith('blob:')));
  }
  assert.deepEqual(seen, []);
});

test('a text of megabytes is read in a worker: the button is off meanwhile, the report is the module\'s', async () => {
  const page = await Open();
  const [off, line] = await page.evaluate(() => {
    document.getElementById('Edit2').value = ' '.repeat(3 << 20) + '20';
    const button = document.getElementById('BitBtn1');
    button.click();
    return [button.disabled, document.getElementById('CalculateProgress').textContent];
  });
  assert.equal(off, true);
  assert.match(line, /^正在计算/);
  await page.waitForFunction(() => !document.getElementById('BitBtn1').disabled, {timeout: HANG_LIMIT_MS});
  assert.equal(await page.evaluate(async () => {
    const core = await OrificeCore.compile(OrificeCore.decodeBase64(document.getElementById('OrificeModule').textContent));
    const outcome = core.calculate(0, '.', 'DN65', document.getElementById('Edit2').value, '1.0');
    return outcome.kind === 'Report' &&
      document.getElementById('Memo1').value === (outcome.reportText + '\r\n').replace(/\r\n/g, '\n');
  }), true);
  assert.equal(await page.$eval('#CalculateProgress', (e) => e.textContent), '');
  assert.deepEqual(seen, []);
});

test('a riser runs in the worker: its CSV and sheet are the native bytes, a refusal the command line message', async () => {
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'orifice-firefox-riser-'));
  const rows = ['编号,楼层,elevation,size,inner,flow', 'XHL-1,B1,-6,DN65,68,5'];
  for (let k = 0; k < 16; ++k) rows.push(`XHL-1,${k + 1}F,${3 * k},DN65,68,5`);
  fs.writeFileSync(path.join(scratch, 'riser.csv'), rows.join('\n') + '\n');
  fs.writeFileSync(path.join(scratch, 'bad.csv'), [...rows.slice(0, 4), 'XHL-1,3F,3F,DN65,68,5', ...rows.slice(4)].join('\n') + '\n');
  const data = [['RiserSupply', '--supply', '0.90'], ['RiserAt', '--at', '-5'], ['RiserInner', '--riser-inner', '106'],
    ['RiserFlow', '--riser-flow', '10'], ['RiserC', '--c', '120'], ['RiserLocal', '--local', '0.2']];
  const options = data.flatMap(([, option, text]) => [option, text]);
  const riser = (...args) => {
    const run = spawnSync(native, ['riser', '--basis', 'gb50974', ...options, ...args],
      {cwd: scratch, env: kChinese});
    return {status: run.status, out: run.stdout, err: run.stderr};
  };
  const page = await Open();
  await page.evaluate((data) => {
    for (const [id, , text] of data) document.getElementById(id).value = text;
    // The Blob behind the download link, which the page's policy lets no fetch read.
    const made = URL.createObjectURL;
    URL.createObjectURL = (blob) => {
      window.offeredBlob = blob;
      return made.call(URL, blob);
    };
  }, data);
  await page.click('#RiserFireCodes');
  const today = await page.evaluate(() => new Date().toLocaleDateString('sv'));  // YYYY-MM-DD, local
  // file, button, the native options beyond the data, the status
  const cases = [
    ['riser.csv', 'RiserCsvButton', ['--fire-codes'], 0],
    ['riser.csv', 'RiserSheetButton', ['--fire-codes', '--sheet', '--date', today], 0],
    ['bad.csv', 'RiserCsvButton', ['--fire-codes'], 2],
  ];
  for (const [name, button, more, status] of cases) {
    await (await page.$('#RiserFile')).uploadFile(path.join(scratch, name));
    await page.evaluate(() => delete document.documentElement.dataset.riserStatus);
    await page.click('#' + button);
    await page.waitForFunction(() => document.documentElement.dataset.riserStatus, {timeout: HANG_LIMIT_MS});
    const expected = riser(...more, name);
    assert.equal(expected.status, status, `${name} ${button}`);
    assert.equal(await page.evaluate(() => document.documentElement.dataset.riserStatus), String(status));
    const [message, offered, bytes] = await page.evaluate(async () => {
      const link = document.getElementById('RiserDownload');
      const got = link.hidden ? null : Array.from(new Uint8Array(await window.offeredBlob.arrayBuffer()));
      return [document.getElementById('RiserMessage').textContent, !link.hidden, got];
    });
    if (status === 0) {
      assert.equal(offered, true);
      assert.ok(Buffer.from(bytes).equals(expected.out), `${name} ${button}: the native bytes`);
    } else {
      assert.equal(offered, false);
      assert.equal(message, Shown(expected.err));
      assert.equal(message, 'bad.csv：第5行：标高(elevation)不是数："3F"');
    }
  }
  fs.rmSync(scratch, {recursive: true, force: true});
  assert.deepEqual(seen, []);
});
