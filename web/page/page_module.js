// SPDX-License-Identifier: MIT
// The page's module: compiled once from the bytes the page holds (the
// compiled module also goes to every worker as it is), one instance of it for
// the page's own commands, the decimal separator, the controls' rules, and
// what the page says when the module fails or is missing.

class PageModule {
  // `compiled`: the compile of the page's module, begun by page_start.js.
  constructor(compiled) {
    this.core = null;
    // The separator by the window's rule applied to the browser's language:
    // its decimal symbol when that is one one-byte character, else "." (the
    // module decides).
    this.separator = '.';
    // {sizes, startSize, startTexts: {head, bore, velocity}}, from the module.
    this.rules = null;
    // Set when the module could not be made (no WebAssembly in this browser,
    // or the browser refused the module): the one-line reason and remedy
    // that every command then shows.
    this.missing = null;
    this.compiled = compiled;
    this.ready = this.compiled.then((module) => OrificeCore.compile(module)).then((core) => {
      this.core = core;
      this.separator = core.separatorFor(PageModule.DecimalSymbol(navigator.language));
      this.rules = core.formRules(this.separator);
    });
    this.ready.catch(() => {
      this.missing = typeof WebAssembly === 'undefined' ? PageModule.kNoWebAssemblyText : PageModule.kNotMadeText;
    });
  }

  static DecimalSymbol(language) {
    try {
      const part = new Intl.NumberFormat(language).formatToParts(1.5).find((p) => p.type === 'decimal');
      return part ? part.value : '.';
    } catch (e) {
      return '.';
    }
  }

  // Whether the page's core can be called now.
  callable() {
    return this.core !== null && this.core.exports !== null;
  }

  // The page's core once it can be called: made anew after a fault, waited
  // for while the page starts. Throws when the module could not be made.
  async usable() {
    if (!this.callable()) await (this.core ? this.core.ready : this.ready);
    return this.core;
  }

  // Runs `call` with the page's core; a fault inside the module (which makes
  // it anew) shows `faultText` and gives `undefined`.
  guarded(call, faultText) {
    try {
      return call(this.core);
    } catch (fault) {
      if (!(fault instanceof OrificeCore.ModuleFault)) throw fault;
      this.say(faultText);
      return undefined;
    }
  }

  // Whether the number fields' key filter keeps every character of `text`;
  // without the module, nothing is filtered (nothing can be calculated).
  keeps(text) {
    if (!this.callable()) return true;
    for (const c of text) {
      if (!this.core.keyKept(c, this.separator)) return false;
    }
    return true;
  }

  // The line under the button that speaks of the module.
  say(text) {
    document.getElementById('ModuleMessage').textContent = text;
  }

  // After a fault the module is made anew and the inputs stay: `button` is
  // pressed again.
  static FaultText(button) {
    return '计算模块出错，已重新载入；输入保持不变，请再按“' + button + '”。';
  }
}

PageModule.kNoWebAssemblyText = '计算模块未能载入：本浏览器不支持 WebAssembly，或已将其关闭。' +
  '请换用新版 Edge、Chrome 或 Firefox（勿关闭其 WebAssembly 或 JavaScript 优化），或改用桌面程序或命令行程序 orifice-calc。';
PageModule.kNotMadeText = '计算模块未能载入。请重新打开本页；仍不行时，请换用新版 Edge、Chrome 或 Firefox，' +
  '或改用桌面程序或命令行程序 orifice-calc。';
