// SPDX-License-Identifier: MIT
// A page's controls (size list, first number field, velocity field, the
// inner diameter and flow fields of the fire codes' basis, output text) with
// what the page keeps of its last report, and the input-error box.

class PageControls {
  constructor(sheet, ids) {
    const $ = (id) => document.getElementById(id);
    this.size = $(ids.size);
    this.first = $(ids.first);
    this.velocity = $(ids.velocity);
    this.inner = $(ids.inner);
    this.flow = $(ids.flow);
    this.memo = $(ids.memo);
    // The first field's start text's name in the module's rules.
    this.firstStart = ids.firstStart;
    // Printing: a text area does not print whole, so a copy of the output
    // text that only print shows.
    this.printCopy = sheet.querySelector('.print-report');
    this.memo.addEventListener('input', () => {
      this.printCopy.textContent = this.memo.value;
    });
    // The texts that gave the report that shows, and its fire-code sentences.
    this.reportTexts = null;
    this.fireCodes = null;
  }

  texts() {
    return [this.size.value, this.first.value, this.velocity.value];
  }

  // The texts on the fire codes' basis: an empty flow field gives no flow,
  // and then the velocity is read.
  codeTexts() {
    const [size, first, velocity] = this.texts();
    return {size, first, velocity, inner: this.inner.value, flow: this.flow.value === '' ? null : this.flow.value};
  }

  // Every number field, the fire codes' two among them.
  numberFields() {
    return [this.first, this.velocity, this.inner, this.flow];
  }

  // The control that an input error's focusField names: the size list
  // (SizeField), the velocity field, the inner diameter (InnerField) or
  // flow (FlowField) field, or the first number field (HeadField on the bore
  // page, BoreField on the head-loss page).
  control(focusField) {
    switch (focusField) {
      case 'SizeField':
        return this.size;
      case 'VelocityField':
        return this.velocity;
      case 'InnerField':
        return this.inner;
      case 'FlowField':
        return this.flow;
      default:
        return this.first;
    }
  }

  showReport(text, texts, fireCodes) {
    this.memo.value = text;
    this.printCopy.textContent = text;
    this.reportTexts = texts;
    this.fireCodes = fireCodes;
  }

  // The lists and the start texts, from the module's rules.
  showStart(rules) {
    for (const size of rules.sizes) {
      this.size.add(new Option(size, size, size === rules.startSize, size === rules.startSize));
    }
    this.first.value = rules.startTexts[this.firstStart];
    this.velocity.value = rules.startTexts.velocity;
  }

  // The number fields' key filter: only what the module keeps can be typed;
  // a paste or a drop is not filtered.
  filterKeys(module) {
    for (const field of this.numberFields()) {
      field.addEventListener('beforeinput', (event) => {
        const typed = event.inputType === 'insertText' || event.inputType === 'insertCompositionText';
        if (typed && event.data !== null && !module.keeps(event.data)) event.preventDefault();
      });
    }
  }
}

// The input-error box: modal, one OK button; Enter, Esc or OK close it, and
// the focus goes to the field: a number field's whole text selected when the
// focus came from elsewhere, caret and selection kept when Enter was pressed
// in it; a size list just takes the focus.
class InputErrorBox {
  constructor(box, message, ok) {
    this.box = box;
    this.message = message;
    this.after = null;
    ok.addEventListener('click', () => box.close());
    box.addEventListener('close', () => {
      const then = this.after;
      this.after = null;
      if (then) then();
    });
    this.ok = ok;
  }

  show(text, field, keptSelection) {
    this.message.textContent = text;
    this.after = () => {
      field.focus();
      if (!(field instanceof HTMLInputElement)) return;  // a list has no text to select
      if (keptSelection) {
        field.setSelectionRange(keptSelection[0], keptSelection[1], keptSelection[2]);
      } else {
        field.select();
      }
    };
    this.box.showModal();
    this.ok.focus();
  }
}
