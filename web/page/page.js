// SPDX-License-Identifier: MIT
// The page's behaviour, put together from its parts (page_*.js, inlined
// before this script in that order): the window's two pages as tabs,
// Calculate with Enter, the number fields' key filter, the input-error box,
// the fire codes' check and the choice of basis, the calculation sheets
// (计算书), the batch and the riser in a worker. Every figure, report, message, rule,
// batch row and sheet comes from the module (core.js); the page reads texts
// from the controls and shows or offers the answers.

(function () {
  const $ = (id) => document.getElementById(id);
  // The form shows once the script runs (without JavaScript the noscript's
  // words show alone). The calculate button takes the focus that its
  // autofocus could not while it was hidden.
  $('PageBody').hidden = false;
  if (document.activeElement === null || document.activeElement === document.body) $('BitBtn1').focus();
  const module = new PageModule(OrificeModuleCompiled);
  // The workers run the core script and their own, with the page's module.
  // Their script's URL is made for the first worker, not while the page
  // starts (the blob and its URL cost a few milliseconds).
  let workerScriptUrl = null;
  const workerUrl = () => {
    if (workerScriptUrl === null) {
      workerScriptUrl = URL.createObjectURL(new Blob([$('OrificeCoreScript').textContent,
        $('BatchWorkerSource').textContent], {type: 'text/javascript'}));
    }
    return workerScriptUrl;
  };

  const sheets = [$('TabSheet1'), $('TabSheet2')];
  const pages = [
    new PageControls(sheets[0], {size: 'ComboBox1', first: 'Edit2', velocity: 'Edit3', inner: 'Inner1',
      flow: 'Flow1', memo: 'Memo1', firstStart: 'head'}),
    new PageControls(sheets[1], {size: 'ComboBox2', first: 'Edit1', velocity: 'Edit4', inner: 'Inner2',
      flow: 'Flow2', memo: 'Memo2', firstStart: 'bore'}),
  ];
  let fireCodes = null;
  const tabs = new PageTabs([$('TabSheet1Tab'), $('TabSheet2Tab')], sheets, () => fireCodes && fireCodes.show());
  fireCodes = new FireCodesView($('FireCodesCheck'), $('FireCodes'), pages, () => tabs.showing());
  const basis = new BasisChoice(document.querySelectorAll('input[name="Basis"]'),
    document.querySelectorAll('.code-basis'));
  const errorBox = new InputErrorBox($('ErrorBox'), $('ErrorBoxMessage'), $('ErrorBoxOK'));
  const calculator = new Calculator({module, pages, tabs, errorBox, button: $('BitBtn1'),
    progress: $('CalculateProgress'), workerUrl, fireCodes, basis});
  for (const page of pages) page.filterKeys(module);

  $('BitBtn1').addEventListener('click', () => calculator.calculate());
  // Enter calculates the showing page from a number field, a size list or the
  // tabs (the button does it by its own click); with Shift, Ctrl or Alt held
  // it does nothing there. In an output text Enter breaks the line.
  for (const control of [...pages.flatMap((p) => [p.size, ...p.numberFields()]), ...tabs.tabs]) {
    control.addEventListener('keydown', (event) => {
      if (event.key !== 'Enter' || event.isComposing) return;
      event.preventDefault();
      if (!event.shiftKey && !event.ctrlKey && !event.altKey && !event.metaKey) calculator.calculate();
    });
  }

  const head = new SheetHead([$('SheetProject'), $('SheetDesigner'), $('SheetChecker')]);
  const pageSheet = new PageSheet({module, pages, tabs, calculator, head, fireCodesCheck: $('FireCodesCheck'),
    basis, message: $('PageSheetMessage'), downloads: new Downloads()});
  $('PageSheet').addEventListener('click', () => pageSheet.download());
  const batch = new BatchPanel({module, workerUrl, head, fireCodesCheck: $('FireCodesCheck'), basis});
  const riser = new RiserPanel({module, workerUrl, head});

  module.ready.then(() => {
    for (const page of pages) page.showStart(module.rules);
    document.documentElement.dataset.ready = 'true';
    performance.mark('orifice-ready');  // for the benchmarks: ready to calculate
    batch.offerTemplate(module.core);
    riser.showDefaults(module.rules);
    riser.offerTemplate(module.core);
  }, () => {
    module.say(module.missing);
    document.documentElement.dataset.ready = 'no-module';
  });
})();
