// SPDX-License-Identifier: MIT
// The riser (立管): each outlet's dynamic pressure walked from the riser's
// supply and the plate that removes its excess, from the riser's data typed
// here and a chosen file of outlets, as `orifice-calc riser --basis gb50974`
// gives them. It runs in a worker as the batch does; its CSV, JSON or sheet is
// offered as a download of exactly the bytes the module wrote, and a refusal
// (a datum of the riser, a row of the file) shows the command line's message.

class RiserPanel {
  // What each button asks for, and its download's name after the file's.
  static kOutputs = {
    RiserCsvButton: {json: false, bom: false, sheet: false, suffix: '-立管结果.csv'},
    RiserExcelButton: {json: false, bom: true, sheet: false, suffix: '-立管结果.csv'},
    RiserJsonButton: {json: true, bom: false, sheet: false, suffix: '-立管结果.json'},
    RiserSheetButton: {json: false, bom: false, sheet: true, suffix: '-立管计算书.html'},
  };

  // The riser's nine texts (core.riser's names) and their fields.
  static kFields = {supply: 'RiserSupply', at: 'RiserAt', riserInner: 'RiserInner', riserFlow: 'RiserFlow',
    c: 'RiserC', local: 'RiserLocal', ceiling: 'RiserCeiling', target: 'RiserTarget', minimum: 'RiserMinimum'};

  constructor({module, workerUrl, head}) {
    const $ = (id) => document.getElementById(id);
    Object.assign(this, {module, head});
    this.job = new Job({module, workerUrl, progress: $('RiserProgress'), download: $('RiserDownload'),
      message: $('RiserMessage')});
    this.fields = Object.fromEntries(Object.entries(RiserPanel.kFields).map(([name, id]) => [name, $(id)]));
    this.fireCodes = $('RiserFireCodes');
    this.encodingRead = $('RiserEncodingRead');
    this.file = null;  // the file chosen last
    this.madeSheet = false;  // the result offered, or being made, is the sheet
    this.root = document.documentElement;
    this.wire($);
  }

  // The riser's texts as typed: {supply, at, riserInner, riserFlow, c, local,
  // ceiling, target, minimum}.
  texts() {
    return Object.fromEntries(Object.entries(this.fields).map(([name, field]) => [name, field.value]));
  }

  // The ceiling's and the minimum's defaults (the module's, written with the
  // page's separator) in their fields, unless something was typed there.
  showDefaults(rules) {
    for (const name of ['ceiling', 'minimum']) {
      if (this.fields[name].value === '') this.fields[name].value = rules.riserDefaults[name];
    }
  }

  // Runs the riser over the chosen file for the output of button `buttonId`.
  start(buttonId) {
    const output = RiserPanel.kOutputs[buttonId];
    delete this.root.dataset.riserStatus;
    if (this.job.refusedWithoutModule('riserStatus', '计算模块未能载入，无法计算立管。')) return;
    const file = this.file;
    if (!file) {
      this.job.withdraw('请先选择立管的 CSV 文件。');
      this.root.dataset.riserStatus = 'no-file';
      return;
    }
    this.job.message.textContent = '正在计算立管 ' + file.name + ' …';
    this.showEncodingRead(null);
    this.madeSheet = output.sheet;
    const task = {task: 'riser', riser: this.texts(), json: output.json, bom: output.bom, sheet: output.sheet,
      fireCodes: this.fireCodes.checked, encoding: BatchPanel.Checked('RiserEncoding'), head: this.head.texts()};
    this.job.run(file, task, (answer) => {
      if (answer.type !== 'done') {
        // The module's 64 MiB are what a large file most likely used up (a sheet of megabytes of
        // the engineer's own columns, each escaped and shown twice); pressing again would do the same.
        this.job.message.textContent = '计算模块出错，立管未能算完。文件较大时，多半是网页的内存不够：' +
          '请删去文件中不需要的列后再试，或改用命令行程序 orifice-calc riser。';
        this.root.dataset.riserStatus = 'fault';
        return;
      }
      // A refusal writes nothing: there is nothing to offer, only the message.
      const name = BatchPanel.BaseName(file) + output.suffix;
      if (answer.status === 0) {
        this.job.offer(answer.output, name);
        this.job.download.textContent = '下载 ' + name;
      }
      this.job.message.textContent = answer.error !== '' ? answer.error.trimEnd() : '已算完：' + name;
      this.showEncodingRead(answer.read);
      this.root.dataset.riserStatus = String(answer.status);
    });
  }

  showEncodingRead(read) {
    BatchPanel.ShowEncodingRead(this.encodingRead, read, BatchPanel.Checked('RiserEncoding'));
  }

  // A result made, or being made, no longer fits once what it was made from
  // changes: it is withdrawn, and `why` says so.
  withdraw(why) {
    if (!this.file || (!this.job.busyOrDone() && this.root.dataset.riserStatus === undefined)) return;
    this.job.withdraw(why);
    this.showEncodingRead(null);
    delete this.root.dataset.riserStatus;
  }

  choose(file) {
    this.file = file;
    this.job.withdraw('已选择 ' + file.name + '，请按下面的按钮计算。');
    this.showEncodingRead(null);
    delete this.root.dataset.riserStatus;
  }

  wire($) {
    $('RiserFile').addEventListener('change', (event) => {
      const file = event.target.files[0];
      event.target.value = '';  // so that choosing the same file again takes it again
      if (file) this.choose(file);
    });
    BatchPanel.TakeDrops($('RiserDrop'), (file) => this.choose(file), () => {});
    for (const id of Object.keys(RiserPanel.kOutputs)) {
      $(id).addEventListener('click', () => this.start(id));
    }
    for (const field of Object.values(this.fields)) {
      field.addEventListener('input', () => this.withdraw('立管数据已改，请再按按钮计算。'));
    }
    this.fireCodes.addEventListener('change', () => this.withdraw('消防规范校核的勾选已改，请再按按钮计算。'));
    for (const encoding of document.querySelectorAll('input[name="RiserEncoding"]')) {
      encoding.addEventListener('change', () => this.withdraw('文件编码已改，请再按按钮计算。'));
    }
    // Only the sheet has a head.
    for (const field of this.head.fields) {
      field.addEventListener('input', () => {
        if (this.madeSheet) this.withdraw('表头已改，请再按“生成立管计算书”。');
      });
    }
  }

  // The template of a riser file, from the module, once it is there.
  offerTemplate(core) {
    BatchPanel.OfferTemplate(() => core.riserTemplate(), 'RiserTemplate', 'RiserTemplateLine');
  }
}
