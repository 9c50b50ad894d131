// SPDX-License-Identifier: MIT
// Calculation sheets (计算书): the module writes the whole document from the
// texts; the page gives it the head's three texts and today's date, and
// offers what it wrote as a download.

class SheetHead {
  constructor(fields) {
    this.fields = fields;  // project, designer, checker
  }

  texts() {
    const now = new Date();
    const twoDigits = (n) => String(n).padStart(2, '0');
    const [project, designer, checker] = this.fields.map((field) => field.value);
    return {project, designer, checker,
      date: `${now.getFullYear()}-${twoDigits(now.getMonth() + 1)}-${twoDigits(now.getDate())}`};
  }
}

// Offers a Blob as a download at once; the last one's URL is given back
// when the next is offered.
class Downloads {
  constructor() {
    this.url = null;
  }

  offer(blob, name) {
    if (this.url) URL.revokeObjectURL(this.url);
    this.url = URL.createObjectURL(blob);
    const link = document.createElement('a');
    link.href = this.url;
    link.download = name;
    link.click();
  }
}

// The showing page's sheet: the page calculates first, so that the sheet is
// the report that shows (on the basis chosen); an input error opens the box
// as Calculate does.
class PageSheet {
  static kNames = ['孔板孔径-计算书.html', '水头损失-计算书.html'];

  constructor({module, pages, tabs, calculator, head, fireCodesCheck, basis, message, downloads}) {
    Object.assign(this, {module, pages, tabs, calculator, head, fireCodesCheck, basis, message, downloads});
  }

  async download() {
    this.message.textContent = '';
    const index = this.tabs.showing();
    const page = this.pages[index];
    const kind = await this.calculator.calculate();
    if (kind === null && this.module.missing) this.message.textContent = '计算模块未能载入，无法生成计算书。';
    if (kind === 'NoChange') this.message.textContent = '本页的输入没有计算结果，未生成计算书。';
    if (kind !== 'Report') return;
    const separator = this.module.separator;
    const fireCodes = this.fireCodesCheck.checked;
    const text = this.module.guarded((core) => this.basis.value() === 'gb50974'
      ? core.pageCodeSheet(index, separator, fireCodes, page.codeTexts(), this.head.texts())
      : core.pageSheet(index, separator, fireCodes, ...page.texts(), this.head.texts()),
    PageModule.FaultText('下载本页计算书'));
    if (text === undefined) return;
    this.downloads.offer(new Blob([text], {type: 'text/html;charset=utf-8'}), PageSheet.kNames[index]);
    this.message.textContent = '已生成本页计算书：' + PageSheet.kNames[index];
  }
}
