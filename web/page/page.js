// SPDX-License-Identifier: MIT
// The page's behaviour: the window's two pages as tabs, Calculate with Enter,
// the number fields' key filter, the input-error box, the calculation sheets
// (计算书), and the batch in a worker. Every figure, report, message, batch
// row and sheet comes from the module (core.js); this script reads texts from
// the controls and shows or offers the answers.

(function () {
  const kSizes = ['DN15', 'DN20', 'DN25', 'DN32', 'DN40', 'DN50', 'DN65', 'DN80', 'DN100', 'DN125', 'DN150'];
  const kStartSize = 'DN65';
  // Batch files above this size (a few thousand rows) show their progress.
  const kProgressFromBytes = 100000;
  // A Calculate with a text longer than this (a paste of megabytes) runs in
  // a worker, so that the page stays responsive while the module reads it.
  const kWorkerTextChars = 2 << 20;

  const $ = (id) => document.getElementById(id);
  const tabs = [$('TabSheet1Tab'), $('TabSheet2Tab')];
  const sheets = [$('TabSheet1'), $('TabSheet2')];
  // The controls of each page: size list, first number field, velocity, output.
  const pages = [
    {size: $('ComboBox1'), first: $('Edit2'), velocity: $('Edit3'), memo: $('Memo1')},
    {size: $('ComboBox2'), first: $('Edit1'), velocity: $('Edit4'), memo: $('Memo2')},
  ];
  const calculateButton = $('BitBtn1');
  const calculateProgress = $('CalculateProgress');
  let calculating = false;  // a Calculate runs in a worker
  const fireCodesCheck = $('FireCodesCheck');
  const fireCodesShown = $('FireCodes');
  const errorBox = $('ErrorBox');
  const moduleMessage = $('ModuleMessage');
  const kModuleFaultText = '计算模块出错，已重新载入；输入保持不变，请再按“计算”。';

  // The decimal separator, by the window's rule applied to the browser's
  // language: its decimal symbol when that is one one-byte character, else
  // "." (the module decides). Set once the module is there.
  let separator = '.';
  let core = null;
  // Set when the module could not be made (no WebAssembly in this browser,
  // or the browser refused the module):
  // the one-line reason and remedy that every command then shows.
  let moduleMissing = null;
  const kNoWebAssemblyText = '计算模块未能载入：本浏览器不支持 WebAssembly，或已将其关闭。' +
    '请换用新版 Edge、Chrome 或 Firefox（勿关闭其 WebAssembly 或 JavaScript 优化），或改用桌面程序或命令行程序 orifice-calc。';
  const kModuleNotMadeText = '计算模块未能载入。请重新打开本页；仍不行时，请换用新版 Edge、Chrome 或 Firefox，' +
    '或改用桌面程序或命令行程序 orifice-calc。';
  // The module's bytes, for the page's instance and for each batch worker's.
  const moduleBytes = OrificeCore.decodeBase64($('OrificeModule').textContent);
  const coreReady = OrificeCore.compile(moduleBytes).then((made) => {
    core = made;
    separator = core.separatorFor(DecimalSymbol(navigator.language));
    ShowStartValues();
    document.documentElement.dataset.ready = 'true';
    performance.mark('orifice-ready');  // for the benchmarks: ready to calculate
  });

  function DecimalSymbol(language) {
    try {
      const part = new Intl.NumberFormat(language).formatToParts(1.5).find((p) => p.type === 'decimal');
      return part ? part.value : '.';
    } catch (e) {
      return '.';
    }
  }

  // The start values, with the separator in place of the "." ("1,0" where
  // the separator is ","), so that they read as the window's do.
  function ShowStartValues() {
    for (const field of [$('Edit3'), $('Edit4')]) {
      if (field.value === '1.0') field.value = '1' + separator + '0';
    }
  }

  for (const page of pages) {
    for (const size of kSizes) page.size.add(new Option(size, size, size === kStartSize, size === kStartSize));
  }

  // --- Tabs (the ARIA tab pattern: Tab reaches the chosen tab, the arrow
  // keys, Home and End choose another; Ctrl+Tab belongs to the browser).
  function ShowPage(index, focusTab) {
    tabs.forEach((tab, i) => {
      tab.setAttribute('aria-selected', String(i === index));
      tab.tabIndex = i === index ? 0 : -1;
      sheets[i].hidden = i !== index;
    });
    ShowFireCodes();
    if (focusTab) tabs[index].focus();
  }
  function ShowingPage() {
    return tabs.findIndex((tab) => tab.getAttribute('aria-selected') === 'true');
  }
  tabs.forEach((tab, i) => {
    tab.addEventListener('click', () => ShowPage(i, true));
    tab.addEventListener('keydown', (event) => {
      const moves = {ArrowRight: 1, ArrowDown: 1, ArrowLeft: -1, ArrowUp: -1};
      if (event.key in moves) {
        ShowPage((i + moves[event.key] + tabs.length) % tabs.length, true);
      } else if (event.key === 'Home' || event.key === 'End') {
        ShowPage(event.key === 'Home' ? 0 : tabs.length - 1, true);
      } else {
        return;
      }
      event.preventDefault();
    });
  });

  // --- Calculate: shows the outcome; returns its kind ('Report',
  // 'InputError', 'NoChange'), or null when the module failed.
  async function Calculate() {
    const index = ShowingPage();
    const page = pages[index];
    if (!page || calculating) return null;
    const focused = document.activeElement;
    const selection = [focused.selectionStart, focused.selectionEnd, focused.selectionDirection];
    if (!core || !core.exports) {
      try {
        await (core ? core.ready : coreReady);
      } catch (e) {
        moduleMessage.textContent = moduleMissing || kModuleNotMadeText;
        return null;
      }
    }
    const texts = [page.size.value, page.first.value, page.velocity.value];
    let outcome;
    let fireCodes = null;
    if (texts.some((text) => text.length > kWorkerTextChars)) {
      const answer = await CalculateInWorker(index, texts, focused);
      if (answer.type !== 'calculated') {
        moduleMessage.textContent = kModuleFaultText;
        return null;
      }
      ({outcome, fireCodes} = answer);
    } else {
      try {
        outcome = core.calculate(index, separator, ...texts);
      } catch (fault) {
        if (!(fault instanceof OrificeCore.ModuleFault)) throw fault;
        moduleMessage.textContent = kModuleFaultText;
        return null;
      }
    }
    moduleMessage.textContent = '';
    switch (outcome.kind) {
      case 'Report':
        page.showReport(outcome.reportText + '\r\n');
        page.reportTexts = texts;
        page.fireCodes = fireCodes;
        AskFireCodes(index);
        ShowFireCodes();
        break;
      case 'InputError': {
        const field = outcome.focusField === 'VelocityField' ? page.velocity : page.first;
        ShowInputError(outcome.message, field, focused === field ? selection : null);
        break;
      }
      default:  // NoChange: nothing at all
        break;
    }
    return outcome.kind;
  }

  // Calculates in a worker, the button off and a line saying so meanwhile;
  // the worker's answer: {type: 'calculated', outcome, fireCodes} or
  // {type: 'fault'}.
  function CalculateInWorker(index, texts, focused) {
    calculating = true;
    calculateButton.disabled = true;
    calculateProgress.textContent = '正在计算：输入很长，请稍候……';
    return new Promise((resolve) => {
      const worker = new Worker(workerUrl);
      const end = (answer) => {
        worker.terminate();
        calculating = false;
        calculateButton.disabled = false;
        calculateProgress.textContent = '';
        if (focused === calculateButton && document.activeElement === document.body) calculateButton.focus();
        resolve(answer);
      };
      worker.onmessage = (event) => end(event.data);
      worker.onerror = (event) => {
        event.preventDefault();
        end({type: 'fault'});
      };
      worker.postMessage({task: 'calculate', module: moduleBytes, page: index, separator, texts});
    });
  }

  // The fire-code sentences of the report page `index` shows, when the box
  // is ticked: the module's, for the texts that gave that report (kept with
  // it), so that ticking the box after a Calculate shows them at once.
  function AskFireCodes(index) {
    const page = pages[index];
    if (!fireCodesCheck.checked || !page.reportTexts || page.fireCodes) return;
    try {
      page.fireCodes = core.fireCodes(index, separator, ...page.reportTexts);
    } catch (fault) {
      if (!(fault instanceof OrificeCore.ModuleFault)) throw fault;
      moduleMessage.textContent = kModuleFaultText;
    }
  }

  calculateButton.addEventListener('click', () => Calculate());

  // Enter calculates the showing page from a number field, a size list or the
  // tabs (the button does it by its own click); with Shift, Ctrl or Alt held
  // it does nothing there. In an output text Enter breaks the line.
  const enterCalculates = [...pages.flatMap((p) => [p.size, p.first, p.velocity]), ...tabs];
  for (const control of enterCalculates) {
    control.addEventListener('keydown', (event) => {
      if (event.key !== 'Enter' || event.isComposing) return;
      event.preventDefault();
      if (!event.shiftKey && !event.ctrlKey && !event.altKey && !event.metaKey) Calculate();
    });
  }

  // --- The fire codes' check (GB 50084, GB 50974): asked for by the check
  // box, which the browser remembers; its sentences, from the module, stand
  // under the showing page's report, apart from it, as a warning.
  const kFireCodesKey = 'orifice.fireCodes';
  try {
    fireCodesCheck.checked = localStorage.getItem(kFireCodesKey) === 'on';
  } catch (e) {
    // storage refused (a private window): the box starts off
  }
  fireCodesCheck.addEventListener('change', () => {
    try {
      localStorage.setItem(kFireCodesKey, fireCodesCheck.checked ? 'on' : 'off');
    } catch (e) {
      // not remembered, but still in force for this page
    }
    if (core && core.exports) pages.forEach((page, index) => AskFireCodes(index));
    ShowFireCodes();
  });
  function ShowFireCodes() {
    const page = pages[ShowingPage()];
    const sentences = fireCodesCheck.checked && page && page.fireCodes ? page.fireCodes : [];
    fireCodesShown.replaceChildren(...sentences.map((sentence) => {
      const line = document.createElement('p');
      line.textContent = sentence;
      return line;
    }));
    fireCodesShown.hidden = sentences.length === 0;
  }

  // --- Key filter: only digits, the separator and deletion can be typed; a
  // paste or a drop is not filtered.
  function Allowed(text) {
    for (const c of text) {
      if (!((c >= '0' && c <= '9') || c === separator)) return false;
    }
    return true;
  }
  for (const page of pages) {
    for (const field of [page.first, page.velocity]) {
      field.addEventListener('beforeinput', (event) => {
        const typed = event.inputType === 'insertText' || event.inputType === 'insertCompositionText';
        if (typed && event.data !== null && !Allowed(event.data)) event.preventDefault();
      });
    }
  }

  // --- The input-error box: modal, one OK button; Enter, Esc or OK close it,
  // and the focus goes to the field: its whole text selected when the focus
  // came from elsewhere, caret and selection kept when Enter was pressed in it.
  let afterErrorBox = null;
  function ShowInputError(message, field, keptSelection) {
    $('ErrorBoxMessage').textContent = message;
    afterErrorBox = () => {
      field.focus();
      if (keptSelection) {
        field.setSelectionRange(keptSelection[0], keptSelection[1], keptSelection[2]);
      } else {
        field.select();
      }
    };
    errorBox.showModal();
    $('ErrorBoxOK').focus();
  }
  $('ErrorBoxOK').addEventListener('click', () => errorBox.close());
  errorBox.addEventListener('close', () => {
    const then = afterErrorBox;
    afterErrorBox = null;
    if (then) then();
  });

  // --- Printing: the showing page's inputs and its output text whole, which
  // a text area does not print; a copy of it that only print shows.
  pages.forEach((page, i) => {
    const copy = sheets[i].querySelector('.print-report');
    page.memo.addEventListener('input', () => {
      copy.textContent = page.memo.value;
    });
    page.showReport = (text) => {
      page.memo.value = text;
      copy.textContent = text;
    };
  });

  // --- Calculation sheets (计算书): the module writes the whole document
  // from the texts; the page gives it the head's three texts and today's date.
  const headFields = [$('SheetProject'), $('SheetDesigner'), $('SheetChecker')];
  function SheetHead() {
    const now = new Date();
    const twoDigits = (n) => String(n).padStart(2, '0');
    const [project, designer, checker] = headFields.map((field) => field.value);
    return {project, designer, checker,
      date: `${now.getFullYear()}-${twoDigits(now.getMonth() + 1)}-${twoDigits(now.getDate())}`};
  }

  // Offers `blob` as a download named `name` at once.
  let downloadUrl = null;
  function Download(blob, name) {
    if (downloadUrl) URL.revokeObjectURL(downloadUrl);
    downloadUrl = URL.createObjectURL(blob);
    const link = document.createElement('a');
    link.href = downloadUrl;
    link.download = name;
    link.click();
  }

  // The showing page's sheet: the page calculates first, so that the sheet
  // is the report that shows; an input error opens the box as Calculate does.
  const kPageSheetNames = ['孔板孔径-计算书.html', '水头损失-计算书.html'];
  const pageSheetMessage = $('PageSheetMessage');
  async function DownloadPageSheet() {
    pageSheetMessage.textContent = '';
    const index = ShowingPage();
    const page = pages[index];
    const kind = await Calculate();
    if (kind === null && moduleMissing) pageSheetMessage.textContent = '计算模块未能载入，无法生成计算书。';
    if (kind === 'NoChange') pageSheetMessage.textContent = '本页的输入没有计算结果，未生成计算书。';
    if (kind !== 'Report') return;
    let text;
    try {
      text = core.pageSheet(index, separator, fireCodesCheck.checked, page.size.value, page.first.value,
        page.velocity.value, SheetHead());
    } catch (fault) {
      if (!(fault instanceof OrificeCore.ModuleFault)) throw fault;
      moduleMessage.textContent = '计算模块出错，已重新载入；输入保持不变，请再按“下载本页计算书”。';
      return;
    }
    Download(new Blob([text], {type: 'text/html;charset=utf-8'}), kPageSheetNames[index]);
    pageSheetMessage.textContent = '已生成本页计算书：' + kPageSheetNames[index];
  }
  $('PageSheet').addEventListener('click', () => DownloadPageSheet());

  // --- Batch: the rows, and the file's sheet, run in workers made from the
  // page's own text; each result is offered as a download of exactly the
  // bytes the module wrote.
  // The worker runs the core script and its own.
  const workerSource = new Blob([$('OrificeCoreScript').textContent, $('BatchWorkerSource').textContent], {
    type: 'text/javascript',
  });
  const workerUrl = URL.createObjectURL(workerSource);

  // A job in a worker: its worker while it runs, its result's URL, its
  // progress bar, its download link and its message.
  const batch = {
    worker: null,
    url: null,
    progress: $('BatchProgress'),
    download: $('BatchDownload'),
    message: $('BatchMessage'),
  };
  const batchSheet = {
    worker: null,
    url: null,
    progress: $('BatchSheetProgress'),
    download: $('BatchSheetDownload'),
    message: $('BatchSheetMessage'),
  };

  // Ends the job and withdraws its result.
  function StopJob(job) {
    if (job.worker) job.worker.terminate();
    job.worker = null;
    if (job.url) URL.revokeObjectURL(job.url);
    job.url = null;
    job.download.hidden = true;
    job.download.removeAttribute('href');
  }

  // Runs `task` (what the worker is to do, beside the file) over `file`;
  // calls `done` with the worker's last answer, or with {type: 'unstarted'}.
  function RunJob(job, file, task, done) {
    StopJob(job);
    job.progress.value = 0;
    job.progress.hidden = file.size <= kProgressFromBytes;
    const worker = new Worker(workerUrl);
    job.worker = worker;
    worker.onmessage = (event) => {
      if (job.worker !== worker) return;  // a job since stopped
      const answer = event.data;
      if (answer.type === 'progress') {
        job.progress.value = answer.fraction;
        return;
      }
      job.worker = null;
      worker.terminate();
      job.progress.value = 1;
      done(answer);
    };
    worker.onerror = (event) => {
      event.preventDefault();
      if (job.worker !== worker) return;
      job.worker = null;
      done({type: 'unstarted'});
    };
    worker.postMessage({module: moduleBytes, file, separator, name: file.name, ...task});
  }

  // Offers the job's output as a download named `name`.
  function Offer(job, output, name) {
    job.url = URL.createObjectURL(output);
    job.download.href = job.url;
    job.download.download = name;
    job.download.hidden = false;
  }

  const BaseName = (file) => file.name.replace(/\.csv$/i, '');
  const Checked = (name) => document.querySelector(`input[name="${name}"]:checked`).value;

  // Without the module a job is not started: `message` says so, and the
  // root's `statusKey` mark says 'no-module'. True when it was refused.
  function RefusedWithoutModule(job, statusKey, message) {
    if (!moduleMissing) return false;
    StopJob(job);
    job.message.textContent = message;
    document.documentElement.dataset[statusKey] = 'no-module';
    return true;
  }

  function StartBatch(file) {
    if (!file) return;
    const format = Checked('BatchFormat');
    const root = document.documentElement;
    delete root.dataset.batchStatus;
    delete root.dataset.batchParts;
    if (RefusedWithoutModule(batch, 'batchStatus', '计算模块未能载入，无法批量计算。')) return;
    batch.message.textContent = '正在计算 ' + file.name + ' …';
    const task = {task: 'batch', json: format === 'json', bom: format === 'excel', encoding: Checked('BatchEncoding')};
    RunJob(batch, file, task, (answer) => {
      if (answer.type === 'unstarted') {
        batch.message.textContent = '批量计算未能启动。';
        root.dataset.batchStatus = 'fault';
        return;
      }
      Offer(batch, answer.output, BaseName(file) + (format === 'json' ? '-结果.json' : '-结果.csv'));
      root.dataset.batchParts = answer.parts.join(' ');  // the sizes of the result's parts, for the tests
      if (answer.type === 'fault') {
        batch.message.textContent = '计算模块出错，批量计算中断；已算完的行可下载。';
      } else {
        batch.message.textContent = answer.error !== '' ? answer.error.trimEnd() : '计算完成：' + file.name;
      }
      root.dataset.batchStatus = String(answer.type === 'fault' ? 'fault' : answer.status);
    });
  }

  // The chosen file's sheet, with the head and the fire-code check as they
  // are now. A malformed file still gives the sheet, which ends with the
  // message the batch gives.
  function StartBatchSheet(file) {
    if (!file) return;
    const root = document.documentElement;
    delete root.dataset.sheetStatus;
    if (RefusedWithoutModule(batchSheet, 'sheetStatus', '计算模块未能载入，无法生成计算书。')) return;
    batchSheet.message.textContent = '正在生成 ' + file.name + ' 的计算书 …';
    const task = {
      task: 'sheet', encoding: Checked('BatchEncoding'), fireCodes: fireCodesCheck.checked, head: SheetHead(),
    };
    RunJob(batchSheet, file, task, (answer) => {
      if (answer.type === 'unstarted' || answer.type === 'fault') {
        batchSheet.message.textContent = '计算模块出错，计算书未能生成；请再按“生成计算书”。';
        root.dataset.sheetStatus = 'fault';
        return;
      }
      const name = BaseName(file) + '-计算书.html';
      Offer(batchSheet, answer.output, name);
      batchSheet.message.textContent = answer.error !== '' ? answer.error.trimEnd() : '计算书已生成：' + name;
      root.dataset.sheetStatus = String(answer.status);
    });
  }

  // A sheet made, or being made, no longer fits once the file, its encoding,
  // the head or the check changes: it is withdrawn, and `why` says so.
  function WithdrawSheet(why) {
    if (!batchSheet.worker && !batchSheet.url) return;
    StopJob(batchSheet);
    batchSheet.progress.hidden = true;
    batchSheet.message.textContent = why;
    delete document.documentElement.dataset.sheetStatus;
  }

  // The file chosen last runs again when the format or the encoding changes.
  let batchFile = null;
  function ChooseFile(file) {
    batchFile = file;
    StopJob(batchSheet);
    batchSheet.progress.hidden = true;
    batchSheet.message.textContent = '';
    delete document.documentElement.dataset.sheetStatus;
    $('BatchSheet').hidden = false;
    StartBatch(batchFile);
  }
  $('BatchFile').addEventListener('change', (event) => {
    const file = event.target.files[0];
    event.target.value = '';  // so that choosing the same file again runs it again
    if (file) ChooseFile(file); else StartBatch(batchFile);
  });
  for (const format of document.querySelectorAll('input[name="BatchFormat"]')) {
    format.addEventListener('change', () => StartBatch(batchFile));
  }
  for (const encoding of document.querySelectorAll('input[name="BatchEncoding"]')) {
    encoding.addEventListener('change', () => {
      WithdrawSheet('文件编码已改，请再按“生成计算书”。');
      StartBatch(batchFile);
    });
  }
  $('BatchSheetButton').addEventListener('click', () => StartBatchSheet(batchFile));
  for (const field of headFields) {
    field.addEventListener('input', () => WithdrawSheet('表头已改，请再按“生成计算书”。'));
  }
  fireCodesCheck.addEventListener('change', () => WithdrawSheet('消防规范校核的勾选已改，请再按“生成计算书”。'));
  const drop = $('BatchDrop');
  drop.addEventListener('dragover', (event) => {
    event.preventDefault();
    drop.classList.add('dragging');
  });
  drop.addEventListener('dragleave', () => drop.classList.remove('dragging'));
  drop.addEventListener('drop', (event) => {
    event.preventDefault();
    drop.classList.remove('dragging');
    if (event.dataTransfer.files[0]) ChooseFile(event.dataTransfer.files[0]); else StartBatch(batchFile);
  });

  // The template of a batch file, from the module, once it is there.
  coreReady.then(() => {
    let template;
    try {
      template = core.batchTemplate();
    } catch (fault) {
      if (!(fault instanceof OrificeCore.ModuleFault)) throw fault;
      return;  // no template offered
    }
    $('BatchTemplate').href = URL.createObjectURL(new Blob([template], {type: 'text/csv'}));
    $('BatchTemplateLine').hidden = false;
  }, () => {
    // No module: said below.
  });

  // The separator must be known before the first key is filtered.
  coreReady.catch(() => {
    moduleMissing = typeof WebAssembly === 'undefined' ? kNoWebAssemblyText : kModuleNotMadeText;
    moduleMessage.textContent = moduleMissing;
    document.documentElement.dataset.ready = 'no-module';
  });
})();
