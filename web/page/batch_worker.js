// SPDX-License-Identifier: MIT
// The batch worker: runs `orifice-calc batch`, `orifice-calc sheet` or
// `orifice-calc riser` in the page's compiled module over one file, off the
// page's thread; or one Calculate whose texts are too long to be read on the
// page's thread without stalling it. It reads the file in slices as the module asks, posts the share read now and then, and at the end posts the
// rows or the sheet (the module's standard output, as a Blob of exactly its
// bytes), the message (its standard error), the exit status and, for the
// batch, whether the output holds any row. The output is
// gathered into parts of kPartBytes, each made a Blob as it fills, so that no
// more than one part is held as bytes; the result is the Blob of the parts.

(function () {
  const kSliceBytes = 1 << 20;
  const kPartBytes = 4 << 20;
  const kProgressEveryMs = 100;

  // The module's output as Blobs of kPartBytes each (the last one shorter).
  class Parts {
    constructor() {
      this.blobs = [];
      this.sizes = [];
      this.pending = null;
      this.pendingAt = 0;
    }

    add(bytes) {
      for (let at = 0; at < bytes.length;) {
        if (!this.pending) this.pending = new Uint8Array(kPartBytes);
        const count = Math.min(bytes.length - at, kPartBytes - this.pendingAt);
        this.pending.set(bytes.subarray(at, at + count), this.pendingAt);
        this.pendingAt += count;
        at += count;
        if (this.pendingAt === kPartBytes) this.close();
      }
    }

    // Makes the bytes gathered so far a Blob (which copies them).
    close() {
      if (this.pendingAt === 0) return;
      this.blobs.push(new Blob([this.pending.subarray(0, this.pendingAt)]));
      this.sizes.push(this.pendingAt);
      this.pendingAt = 0;
    }
  }

  // Whether a batch's CSV output holds a row past its header: its records
  // are counted, by the line ends outside quotes, until a second one ends.
  class CsvRecords {
    constructor() {
      this.ended = 0;
      this.quoted = false;
    }

    add(bytes) {
      for (let i = 0; i < bytes.length && this.ended < 2; ++i) {
        if (bytes[i] === 0x22) this.quoted = !this.quoted;
        else if (bytes[i] === 0x0a && !this.quoted) ++this.ended;
      }
    }

    hasRow() {
      return this.ended >= 2;
    }
  }

  // The outcome of a page's Calculate, with the fire-code sentences of its
  // report (so that the box can show them at once).
  // On the fire codes' basis `codeTexts` holds the page's texts for it.
  async function Calculate({module, page, separator, texts, codeTexts}) {
    try {
      const core = await OrificeCore.compile(module);
      const outcome = codeTexts ? core.calculateCode(page, separator, codeTexts, {fireCodes: true})
        : core.calculate(page, separator, ...texts, {fireCodes: true});
      return {type: 'calculated', outcome};
    } catch (fault) {
      return {type: 'fault'};
    }
  }

  self.onmessage = async (event) => {
    // task: 'batch' (with json, bom, fireCodes, encoding, basis), 'sheet' (with
    // fireCodes, encoding, basis, head) or 'riser' (with riser, the nine
    // texts, json, sheet, fireCodes, bom, encoding, head).
    const {module, file, separator, name, task} = event.data;
    if (task === 'calculate') {
      self.postMessage(await Calculate(event.data));
      return;
    }
    const reader = new FileReaderSync();
    const output = new Parts();
    const records = new CsvRecords();
    const error = [];
    let offset = 0;
    let slice = new Uint8Array(0);
    let sliceAt = 0;
    let lastProgress = 0;

    const input = (wanted) => {
      if (sliceAt === slice.length) {
        if (offset >= file.size) return new Uint8Array(0);
        slice = new Uint8Array(reader.readAsArrayBuffer(file.slice(offset, offset + kSliceBytes)));
        offset += slice.length;
        sliceAt = 0;
        const now = Date.now();
        if (now - lastProgress >= kProgressEveryMs) {
          lastProgress = now;
          self.postMessage({type: 'progress', fraction: file.size ? offset / file.size : 1});
        }
      }
      const part = slice.subarray(sliceAt, Math.min(slice.length, sliceAt + wanted));
      sliceAt += part.length;
      return part;
    };

    let type = 'done';
    let status = 2;
    let read = {encoding: 'auto', guessed: false};
    try {
      const core = await OrificeCore.compile(module);
      const streams = {
        separator,
        name,
        input,
        output: (bytes) => {
          output.add(bytes);
          if (task === 'batch') records.add(bytes);
        },
        error: (bytes) => error.push(bytes),
      };
      const {json, bom, fireCodes, encoding, basis, head, riser, sheet} = event.data;
      status = task === 'sheet' ? core.sheet({...streams, fireCodes, encoding, basis, head})
        : task === 'riser' ? core.riser({...streams, riser, json, sheet, fireCodes, bom, encoding, head})
          : core.batch({...streams, json, bom, fireCodes, encoding, basis});
      read = core.lastEncoding();
    } catch (fault) {
      type = 'fault';
    }
    const errorText = new TextDecoder('utf-8').decode(await new Blob(error).arrayBuffer());
    output.close();
    output.pending = null;
    const html = task === 'sheet' || (task === 'riser' && event.data.sheet);
    const blob = new Blob(output.blobs, html ? {type: 'text/html;charset=utf-8'} : {});
    // A batch's rows: a JSON line each, or the CSV's records after its header.
    const rows = task === 'batch' && (event.data.json ? blob.size > 0 : records.hasRow());
    self.postMessage({type, status, output: blob, error: errorText, parts: output.sizes, read, rows});
  };
})();
