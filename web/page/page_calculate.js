// SPDX-License-Identifier: MIT
// Calculate: the showing page's texts to the module, its outcome to the
// page; a text of megabytes is read in a worker, so that the page stays
// responsive. The basis chosen decides which Calculate: the manual's or the
// fire codes' (GB 50974-2014 10.3.3, with the inner diameter and the flow).
// And the fire codes' check, whose sentences stand under the showing page's
// report.

class Calculator {
  // A Calculate with a text longer than this (a paste of megabytes) runs in
  // a worker.
  static kWorkerTextChars = 2 << 20;

  // `workerUrl`: gives the URL of the workers' script.
  constructor({module, pages, tabs, errorBox, button, progress, workerUrl, fireCodes, basis}) {
    Object.assign(this, {module, pages, tabs, errorBox, button, progress, workerUrl, fireCodes, basis});
    this.calculating = false;  // a Calculate runs in a worker
  }

  // Shows the outcome; returns its kind ('Report', 'InputError',
  // 'NoChange'), or null when the module failed or is missing.
  async calculate() {
    const index = this.tabs.showing();
    const page = this.pages[index];
    if (!page || this.calculating) return null;
    const focused = document.activeElement;
    const selection = [focused.selectionStart, focused.selectionEnd, focused.selectionDirection];
    if (!this.module.callable()) {
      try {
        await this.module.usable();
      } catch (e) {
        this.module.say(this.module.missing || PageModule.kNotMadeText);
        return null;
      }
    }
    const texts = page.texts();
    // On the fire codes' basis: {size, first, velocity, inner, flow}.
    const codeTexts = this.basis.value() === 'gb50974' ? page.codeTexts() : null;
    const read = codeTexts ? [...texts, codeTexts.inner, codeTexts.flow ?? ''] : texts;
    const outcome = read.some((text) => text.length > Calculator.kWorkerTextChars)
      ? await this.inWorker(index, texts, codeTexts, focused)
      : this.module.guarded((core) => codeTexts
        ? core.calculateCode(index, this.module.separator, codeTexts, {fireCodes: true})
        : core.calculate(index, this.module.separator, ...texts, {fireCodes: true}), PageModule.FaultText('计算'));
    if (!outcome) return null;
    this.module.say('');
    switch (outcome.kind) {
      case 'Report':
        page.showReport(outcome.reportText + '\r\n', texts, Calculator.Warnings(outcome));
        this.fireCodes.show();
        break;
      case 'InputError': {
        const field = page.control(outcome.focusField);
        this.errorBox.show(outcome.message, field, focused === field ? selection : null);
        break;
      }
      default:  // NoChange: nothing at all
        break;
    }
    return outcome.kind;
  }

  // The sentences under a report: the fire codes' check, then, on the codes'
  // basis when the plate may not be used, what the codes offer instead.
  static Warnings(outcome) {
    return [...(outcome.fireCodes || []), ...(outcome.device ? outcome.device.sentences : [])];
  }

  // Calculates in a worker, the button off and a line saying so meanwhile;
  // the outcome, or null after a fault (said).
  async inWorker(index, texts, codeTexts, focused) {
    this.calculating = true;
    this.button.disabled = true;
    this.progress.textContent = '正在计算：输入很长，请稍候……';
    const module = await this.module.compiled;
    const answer = await new Promise((resolve) => {
      const worker = new Worker(this.workerUrl());
      const end = (result) => {
        worker.terminate();
        resolve(result);
      };
      worker.onmessage = (event) => end(event.data);
      worker.onerror = (event) => {
        event.preventDefault();
        end({type: 'fault'});
      };
      worker.postMessage({task: 'calculate', module, page: index, separator: this.module.separator, texts,
        codeTexts});
    });
    this.calculating = false;
    this.button.disabled = false;
    this.progress.textContent = '';
    if (focused === this.button && document.activeElement === document.body) this.button.focus();
    if (answer.type !== 'calculated') {
      this.module.say(PageModule.FaultText('计算'));
      return null;
    }
    return answer.outcome;
  }
}

// The fire codes' check (GB 50084, GB 50974): asked for by the check box,
// which the browser remembers; the sentences of the showing page's report
// (the module's, kept with the report) stand under it, apart from it, as a
// warning, as soon as the box is ticked.
class FireCodesView {
  static kKey = 'orifice.fireCodes';

  constructor(check, shown, pages, showingPage) {
    Object.assign(this, {check, shown, pages, showingPage});
    try {
      check.checked = localStorage.getItem(FireCodesView.kKey) === 'on';
    } catch (e) {
      // storage refused (a private window): the box starts off
    }
    check.addEventListener('change', () => {
      try {
        localStorage.setItem(FireCodesView.kKey, check.checked ? 'on' : 'off');
      } catch (e) {
        // not remembered, but still in force for this page
      }
      this.show();
    });
  }

  show() {
    const page = this.pages[this.showingPage()];
    const sentences = this.check.checked && page && page.fireCodes ? page.fireCodes : [];
    this.shown.replaceChildren(...sentences.map((sentence) => {
      const line = document.createElement('p');
      line.textContent = sentence;
      return line;
    }));
    this.shown.hidden = sentences.length === 0;
  }
}

// The basis of the calculations: the design manual's (the window's, at
// start) or the fire codes' (GB 50974-2014 10.3.3), which shows each page's
// inner diameter and flow fields. The browser remembers the choice as it
// remembers the fire codes' box.
class BasisChoice {
  static kKey = 'orifice.basis';

  constructor(radios, codeControls) {
    this.radios = [...radios];
    this.codeControls = [...codeControls];
    this.listeners = [];
    let stored = null;
    try {
      stored = localStorage.getItem(BasisChoice.kKey);
    } catch (e) {
      // storage refused (a private window): the manual's basis
    }
    const chosen = stored === 'gb50974' ? 'gb50974' : 'manual';
    for (const radio of this.radios) {
      radio.checked = radio.value === chosen;
      radio.addEventListener('change', () => {
        try {
          localStorage.setItem(BasisChoice.kKey, this.value());
        } catch (e) {
          // not remembered, but still in force for this page
        }
        this.showFields();
        for (const listener of this.listeners) listener();
      });
    }
    this.showFields();
  }

  // 'manual' or 'gb50974'.
  value() {
    const chosen = this.radios.find((radio) => radio.checked);
    return chosen ? chosen.value : 'manual';
  }

  // Calls `listener` after each change of the choice.
  onChange(listener) {
    this.listeners.push(listener);
  }

  showFields() {
    const hidden = this.value() !== 'gb50974';
    for (const control of this.codeControls) control.hidden = hidden;
  }
}
