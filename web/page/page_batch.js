// SPDX-License-Identifier: MIT
// The batch: the rows of a chosen file, and the file's sheet, each run in a
// worker made from the page's own text with the page's compiled module; each
// result is offered as a download of exactly the bytes the module wrote.

// A job in a worker: its worker while it runs, its result's URL, its
// progress bar, its download link and its message.
class Job {
  // Files above this size (a few thousand rows) show their progress.
  static kProgressFromBytes = 100000;

  // `workerUrl`: gives the URL of the workers' script; `onBusy` is called
  // whenever the job starts or ends running.
  constructor({module, workerUrl, progress, download, message, onBusy = () => {}}) {
    Object.assign(this, {module, workerUrl, progress, download, message, onBusy});
    this.worker = null;
    this.url = null;
  }

  busyOrDone() {
    return this.worker !== null || this.url !== null;
  }

  running() {
    return this.worker !== null;
  }

  setWorker(worker) {
    this.worker = worker;
    this.onBusy();
  }

  // Ends the job and withdraws its result.
  stop() {
    if (this.worker) this.worker.terminate();
    if (this.worker) this.setWorker(null);
    if (this.url) URL.revokeObjectURL(this.url);
    this.url = null;
    this.download.hidden = true;
    this.download.removeAttribute('href');
  }

  // Stops the job, hides its progress and says `why`.
  withdraw(why) {
    this.stop();
    this.progress.hidden = true;
    this.message.textContent = why;
  }

  // Runs `task` (what the worker is to do, beside the file) over `file`;
  // calls `done` with the worker's last answer, or with {type: 'unstarted'}.
  async run(file, task, done) {
    this.stop();
    this.progress.value = 0;
    this.progress.hidden = file.size <= Job.kProgressFromBytes;
    const worker = new Worker(this.workerUrl());
    this.setWorker(worker);
    worker.onmessage = (event) => {
      if (this.worker !== worker) return;  // a job since stopped
      const answer = event.data;
      if (answer.type === 'progress') {
        this.progress.value = answer.fraction;
        return;
      }
      this.setWorker(null);
      worker.terminate();
      this.progress.value = 1;
      done(answer);
    };
    worker.onerror = (event) => {
      event.preventDefault();
      if (this.worker !== worker) return;
      this.setWorker(null);
      done({type: 'unstarted'});
    };
    let module;
    try {
      module = await this.module.compiled;
    } catch (e) {
      module = null;
    }
    if (this.worker !== worker) return;
    if (!module) {
      this.setWorker(null);
      worker.terminate();
      done({type: 'unstarted'});
      return;
    }
    worker.postMessage({module, file, separator: this.module.separator, name: file.name, ...task});
  }

  // Offers the job's output as a download named `name`.
  offer(output, name) {
    this.url = URL.createObjectURL(output);
    this.download.href = this.url;
    this.download.download = name;
    this.download.hidden = false;
  }

  // Without the module a job is not started: `text` says so, and the root's
  // `statusKey` mark says 'no-module'. True when it was refused.
  refusedWithoutModule(statusKey, text) {
    if (!this.module.missing) return false;
    this.stop();
    this.message.textContent = text;
    document.documentElement.dataset[statusKey] = 'no-module';
    return true;
  }
}

class BatchPanel {
  constructor({module, workerUrl, head, fireCodesCheck, basis}) {
    const $ = (id) => document.getElementById(id);
    Object.assign(this, {module, head, fireCodesCheck, basis});
    const onBusy = () => this.showCancel();
    this.rows = new Job({module, workerUrl, progress: $('BatchProgress'), download: $('BatchDownload'),
      message: $('BatchMessage'), onBusy});
    this.sheet = new Job({module, workerUrl, progress: $('BatchSheetProgress'), download: $('BatchSheetDownload'),
      message: $('BatchSheetMessage'), onBusy});
    this.cancelLine = $('BatchCancelLine');
    this.file = null;  // the file chosen last, which runs again when the format or the encoding changes
    this.root = document.documentElement;
    this.wire($);
  }

  static Checked(name) {
    return document.querySelector(`input[name="${name}"]:checked`).value;
  }

  static BaseName(file) {
    return file.name.replace(/\.csv$/i, '');
  }

  // 取消 shows while the rows or the sheet are being made.
  showCancel() {
    if (this.cancelLine) this.cancelLine.hidden = !(this.rows.running() || this.sheet.running());
  }

  // Stops the rows and the sheet being made, at once: their workers end (the
  // next run makes a new one), and nothing is offered.
  cancel() {
    for (const [job, mark] of [[this.rows, 'batchStatus'], [this.sheet, 'sheetStatus']]) {
      if (!job.running()) continue;
      job.withdraw('已取消。');
      this.root.dataset[mark] = 'cancelled';
    }
  }

  startRows() {
    const file = this.file;
    if (!file) return;
    const format = BatchPanel.Checked('BatchFormat');
    delete this.root.dataset.batchStatus;
    delete this.root.dataset.batchParts;
    if (this.rows.refusedWithoutModule('batchStatus', '计算模块未能载入，无法批量计算。')) return;
    this.rows.message.textContent = '正在计算 ' + file.name + ' …';
    this.showEncodingRead(null);
    const task = {task: 'batch', json: format === 'json', bom: format === 'excel',
      fireCodes: this.fireCodesCheck.checked, encoding: BatchPanel.Checked('BatchEncoding'),
      basis: this.basis.value()};
    this.rows.run(file, task, (answer) => {
      if (answer.type === 'unstarted') {
        this.rows.message.textContent = '批量计算未能启动。';
        this.root.dataset.batchStatus = 'fault';
        return;
      }
      // What the module wrote is offered: not a refused file's nothing, nor the header of a file without rows.
      const headerAlone = !answer.rows && answer.type === 'done' && answer.status === 0;
      if (answer.output.size > 0 && !headerAlone) {
        this.rows.offer(answer.output, BatchPanel.BaseName(file) + (format === 'json' ? '-结果.json' : '-结果.csv'));
      }
      this.root.dataset.batchParts = answer.parts.join(' ');  // the sizes of the result's parts, for the tests
      const said = answer.error.trimEnd();
      if (answer.type === 'fault') {
        this.rows.message.textContent = answer.output.size > 0 ? '计算模块出错，批量计算中断；已算完的行可下载。'
          : '计算模块出错，批量计算中断。';
      } else if (headerAlone) {
        const none = file.name + ' 中没有计算行（只有表头），未生成结果文件。';
        this.rows.message.textContent = said !== '' ? said + ' ' + none : none;
      } else {
        this.rows.message.textContent = said !== '' ? said : '计算完成：' + file.name;
      }
      this.showEncodingRead(answer.type === 'done' ? answer.read : null);
      this.root.dataset.batchStatus = String(answer.type === 'fault' ? 'fault' : answer.status);
    });
  }

  // Beside the encoding choice: what "自动" read the file as, and whether that
  // was a guess on too little Chinese text (then the choice is the way to
  // change it). Nothing for a told encoding, or a file of ASCII only.
  showEncodingRead(read) {
    BatchPanel.ShowEncodingRead(document.getElementById('BatchEncodingRead'), read,
      BatchPanel.Checked('BatchEncoding'));
  }

  // The same note in `note`, for the encoding `chosen` ('auto', 'utf-8' or
  // 'gb18030') and what the module read the file as (`read`, or null).
  static ShowEncodingRead(note, read, chosen) {
    const names = {'utf-8': 'UTF-8', 'gb18030': 'GB18030', 'utf-16': 'UTF-16'};
    const decided = read && chosen === 'auto' && names[read.encoding];
    note.textContent = !decided ? ''
      : read.guessed ? `本文件按 ${decided} 读入（中文字太少，系推测；若文字不对，请改选编码）`
      : `本文件按 ${decided} 读入`;
    note.hidden = !decided;
  }

  // The chosen file's sheet, with the head, the fire-code check and the
  // basis as they are now. A malformed file still gives the sheet, which ends with the
  // message the batch gives.
  startSheet() {
    const file = this.file;
    if (!file) return;
    delete this.root.dataset.sheetStatus;
    if (this.sheet.refusedWithoutModule('sheetStatus', '计算模块未能载入，无法生成计算书。')) return;
    this.sheet.message.textContent = '正在生成 ' + file.name + ' 的计算书 …';
    const task = {task: 'sheet', encoding: BatchPanel.Checked('BatchEncoding'),
      fireCodes: this.fireCodesCheck.checked, basis: this.basis.value(), head: this.head.texts()};
    this.sheet.run(file, task, (answer) => {
      if (answer.type === 'unstarted' || answer.type === 'fault') {
        this.sheet.message.textContent = '计算模块出错，计算书未能生成；请再按“生成计算书”。';
        this.root.dataset.sheetStatus = 'fault';
        return;
      }
      const name = BatchPanel.BaseName(file) + '-计算书.html';
      this.sheet.offer(answer.output, name);
      this.sheet.message.textContent = answer.error !== '' ? answer.error.trimEnd() : '计算书已生成：' + name;
      this.root.dataset.sheetStatus = String(answer.status);
    });
  }

  // A sheet made, or being made, no longer fits once the file, its encoding,
  // the head or the check changes: it is withdrawn, and `why` says so.
  withdrawSheet(why) {
    if (!this.sheet.busyOrDone()) return;
    this.sheet.withdraw(why);
    delete this.root.dataset.sheetStatus;
  }

  choose(file) {
    this.file = file;
    this.sheet.withdraw('');
    delete this.root.dataset.sheetStatus;
    document.getElementById('BatchSheet').hidden = false;
    this.startRows();
  }

  wire($) {
    $('BatchFile').addEventListener('change', (event) => {
      const file = event.target.files[0];
      event.target.value = '';  // so that choosing the same file again runs it again
      if (file) this.choose(file); else this.startRows();
    });
    for (const format of document.querySelectorAll('input[name="BatchFormat"]')) {
      format.addEventListener('change', () => this.startRows());
    }
    for (const encoding of document.querySelectorAll('input[name="BatchEncoding"]')) {
      encoding.addEventListener('change', () => {
        this.withdrawSheet('文件编码已改，请再按“生成计算书”。');
        this.startRows();
      });
    }
    $('BatchSheetButton').addEventListener('click', () => this.startSheet());
    for (const field of this.head.fields) {
      field.addEventListener('input', () => this.withdrawSheet('表头已改，请再按“生成计算书”。'));
    }
    // The rows follow the check at once (each row's fire-code check comes and goes); a sheet is withdrawn.
    this.fireCodesCheck.addEventListener('change', () => {
      this.withdrawSheet('消防规范校核的勾选已改，请再按“生成计算书”。');
      this.startRows();
    });
    $('BatchCancel').addEventListener('click', () => this.cancel());
    // The rows follow the basis at once (basis columns left empty take it); a sheet is withdrawn.
    this.basis.onChange(() => {
      this.withdrawSheet('计算依据已改，请再按“生成计算书”。');
      this.startRows();
    });
    BatchPanel.TakeDrops($('BatchDrop'), (file) => this.choose(file), () => this.startRows());
  }

  // The template of a batch file, from the module, once it is there.
  offerTemplate(core) {
    BatchPanel.OfferTemplate(() => core.batchTemplate(), 'BatchTemplate', 'BatchTemplateLine');
  }

  // The bytes that `make` gives as the link `linkId`'s download, and its
  // line `lineId` shown; nothing when the module fails.
  static OfferTemplate(make, linkId, lineId) {
    let template;
    try {
      template = make();
    } catch (fault) {
      if (!(fault instanceof OrificeCore.ModuleFault)) throw fault;
      return;  // no template offered
    }
    const link = document.getElementById(linkId);
    link.href = URL.createObjectURL(new Blob([template], {type: 'text/csv'}));
    document.getElementById(lineId).hidden = false;
  }

  // Makes `drop` take a file dropped on it: `choose(file)`, or `none()` when
  // the drop held no file.
  static TakeDrops(drop, choose, none) {
    drop.addEventListener('dragover', (event) => {
      event.preventDefault();
      drop.classList.add('dragging');
    });
    drop.addEventListener('dragleave', () => drop.classList.remove('dragging'));
    drop.addEventListener('drop', (event) => {
      event.preventDefault();
      drop.classList.remove('dragging');
      if (event.dataTransfer.files[0]) choose(event.dataTransfer.files[0]); else none();
    });
  }
}
