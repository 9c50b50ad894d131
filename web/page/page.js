// SPDX-License-Identifier: MIT
// The page's behaviour: the window's two pages as tabs, Calculate with Enter,
// the number fields' key filter, the input-error box, and the batch in a
// worker. Every figure, report, message and batch row comes from the module
// (core.js); this script reads texts from the controls and shows the answers.

(function () {
  const kSizes = ['DN15', 'DN20', 'DN25', 'DN32', 'DN40', 'DN50', 'DN65', 'DN80', 'DN100', 'DN125', 'DN150'];
  const kStartSize = 'DN65';
  // Batch files above this size (a few thousand rows) show their progress.
  const kProgressFromBytes = 100000;

  const $ = (id) => document.getElementById(id);
  const tabs = [$('TabSheet1Tab'), $('TabSheet2Tab')];
  const sheets = [$('TabSheet1'), $('TabSheet2')];
  // The controls of each page: size list, first number field, velocity, output.
  const pages = [
    {size: $('ComboBox1'), first: $('Edit2'), velocity: $('Edit3'), memo: $('Memo1')},
    {size: $('ComboBox2'), first: $('Edit1'), velocity: $('Edit4'), memo: $('Memo2')},
  ];
  const calculateButton = $('BitBtn1');
  const fireCodesCheck = $('FireCodesCheck');
  const fireCodesShown = $('FireCodes');
  const errorBox = $('ErrorBox');
  const moduleMessage = $('ModuleMessage');

  // The decimal separator, by the window's rule applied to the browser's
  // language: its decimal symbol when that is one one-byte character, else
  // "." (the module decides). Set once the module is there.
  let separator = '.';
  let core = null;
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

  // --- Calculate.
  async function Calculate() {
    const index = ShowingPage();
    const page = pages[index];
    if (!page) return;
    const focused = document.activeElement;
    const selection = [focused.selectionStart, focused.selectionEnd, focused.selectionDirection];
    if (!core || !core.exports) {
      await (core ? core.ready : coreReady);
    }
    let outcome;
    try {
      outcome = core.calculate(index, separator, page.size.value, page.first.value, page.velocity.value);
    } catch (fault) {
      if (!(fault instanceof OrificeCore.ModuleFault)) throw fault;
      moduleMessage.textContent = '计算模块出错，已重新载入；输入保持不变，请再按“计算”。';
      return;
    }
    moduleMessage.textContent = '';
    switch (outcome.kind) {
      case 'Report':
        page.showReport(outcome.reportText + '\r\n');
        page.fireCodes = [];
        if (fireCodesCheck.checked) {
          try {
            page.fireCodes = core.fireCodes(index, separator, page.size.value, page.first.value, page.velocity.value);
          } catch (fault) {
            if (!(fault instanceof OrificeCore.ModuleFault)) throw fault;
            moduleMessage.textContent = '计算模块出错，已重新载入；输入保持不变，请再按“计算”。';
          }
        }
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

  // --- Batch: the rows run in a worker made from the page's own text; the
  // result is offered as a download of exactly the bytes the module wrote.
  const batch = {
    worker: null,
    url: null,
    progress: $('BatchProgress'),
    download: $('BatchDownload'),
    message: $('BatchMessage'),
  };
  // The worker runs the core script and its own.
  const workerSource = new Blob([$('OrificeCoreScript').textContent, $('BatchWorkerSource').textContent], {
    type: 'text/javascript',
  });
  const workerUrl = URL.createObjectURL(workerSource);

  function StartBatch(file) {
    if (!file) return;
    if (batch.worker) batch.worker.terminate();
    if (batch.url) URL.revokeObjectURL(batch.url);
    batch.url = null;
    batch.download.hidden = true;
    batch.download.removeAttribute('href');
    batch.progress.value = 0;
    batch.progress.hidden = file.size <= kProgressFromBytes;
    batch.message.textContent = '正在计算 ' + file.name + ' …';
    const json = $('BatchFormatJson').checked;
    const worker = new Worker(workerUrl);
    batch.worker = worker;
    worker.onmessage = (event) => {
      const answer = event.data;
      if (answer.type === 'progress') {
        batch.progress.value = answer.fraction;
        return;
      }
      batch.worker = null;
      worker.terminate();
      batch.progress.value = 1;
      batch.url = URL.createObjectURL(answer.output);
      batch.download.href = batch.url;
      batch.download.download = file.name.replace(/\.csv$/i, '') + (json ? '-结果.json' : '-结果.csv');
      batch.download.hidden = false;
      if (answer.type === 'fault') {
        batch.message.textContent = '计算模块出错，批量计算中断；已算完的行可下载。';
      } else {
        batch.message.textContent = answer.error !== '' ? answer.error.trimEnd() : '计算完成：' + file.name;
      }
      document.documentElement.dataset.batchStatus = String(answer.type === 'fault' ? 'fault' : answer.status);
    };
    worker.onerror = (event) => {
      event.preventDefault();
      batch.worker = null;
      batch.message.textContent = '批量计算未能启动。';
      document.documentElement.dataset.batchStatus = 'fault';
    };
    delete document.documentElement.dataset.batchStatus;
    worker.postMessage({module: moduleBytes, file, json, separator, name: file.name});
  }

  // The file chosen last runs again when the format changes.
  let batchFile = null;
  $('BatchFile').addEventListener('change', (event) => {
    batchFile = event.target.files[0] || batchFile;
    event.target.value = '';  // so that choosing the same file again runs it again
    StartBatch(batchFile);
  });
  for (const format of [$('BatchFormatCsv'), $('BatchFormatJson')]) {
    format.addEventListener('change', () => StartBatch(batchFile));
  }
  const drop = $('BatchDrop');
  drop.addEventListener('dragover', (event) => {
    event.preventDefault();
    drop.classList.add('dragging');
  });
  drop.addEventListener('dragleave', () => drop.classList.remove('dragging'));
  drop.addEventListener('drop', (event) => {
    event.preventDefault();
    drop.classList.remove('dragging');
    batchFile = event.dataTransfer.files[0] || batchFile;
    StartBatch(batchFile);
  });

  // The separator must be known before the first key is filtered.
  coreReady.catch(() => {
    moduleMessage.textContent = '计算模块未能载入。';
  });
})();
