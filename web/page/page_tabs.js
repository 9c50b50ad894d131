// SPDX-License-Identifier: MIT
// The window's two pages as tabs (the ARIA tab pattern: Tab reaches the
// chosen tab, the arrow keys, Home and End choose another; Ctrl+Tab belongs
// to the browser).

class PageTabs {
  // `onShow(index)` runs after a page is shown.
  constructor(tabs, sheets, onShow) {
    this.tabs = tabs;
    this.sheets = sheets;
    this.onShow = onShow;
    tabs.forEach((tab, i) => {
      tab.addEventListener('click', () => this.show(i, true));
      tab.addEventListener('keydown', (event) => {
        const moves = {ArrowRight: 1, ArrowDown: 1, ArrowLeft: -1, ArrowUp: -1};
        if (event.key in moves) {
          this.show((i + moves[event.key] + tabs.length) % tabs.length, true);
        } else if (event.key === 'Home' || event.key === 'End') {
          this.show(event.key === 'Home' ? 0 : tabs.length - 1, true);
        } else {
          return;
        }
        event.preventDefault();
      });
    });
  }

  show(index, focusTab) {
    this.tabs.forEach((tab, i) => {
      tab.setAttribute('aria-selected', String(i === index));
      tab.tabIndex = i === index ? 0 : -1;
      this.sheets[i].hidden = i !== index;
    });
    this.onShow(index);
    if (focusTab) this.tabs[index].focus();
  }

  showing() {
    return this.tabs.findIndex((tab) => tab.getAttribute('aria-selected') === 'true');
  }
}
