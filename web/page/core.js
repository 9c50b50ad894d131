// SPDX-License-Identifier: MIT
// The core as a WebAssembly module, for the page, its batch worker and the
// tests under node. This script only moves texts: the module reads every
// number, computes every figure and writes every report, message and batch
// row. A trap inside the module (out of memory, unreachable) ends the call
// with a ModuleFault, and the module is made anew from its compiled code.
'use strict';

(function (root) {
  const kSuccess = 0;
  const kBadFileDescriptor = 8;
  const kNoSeek = 70;

  class ModuleFault extends Error {
    constructor(cause) {
      super('the calculation module failed: ' + (cause && cause.message ? cause.message : String(cause)));
      this.name = 'ModuleFault';
      this.cause = cause;
    }
  }

  // Whether `view` (bytes) begins as a gzip stream does.
  function IsGzip(view) {
    return view.length >= 2 && view[0] === 0x1f && view[1] === 0x8b;
  }

  // The module's bytes inflated by the browser's own decompressor (the page
  // holds them gzip-compressed, a third of their size), as a stream for
  // WebAssembly's streaming compile. The bytes go straight into the
  // decompressor, not through a Blob: a Blob's stream is read in tasks that
  // wait behind the page's first frames, while this inflates as soon as the
  // running script ends.
  function Inflating(view) {
    const inflater = new DecompressionStream('gzip');
    const writer = inflater.writable.getWriter();
    // A fault in the stream reaches the reader, which the compile rejects with.
    writer.write(view).catch(() => {});
    writer.close().catch(() => {});
    return inflater.readable;
  }

  function DecodeBase64(text) {
    if (typeof Uint8Array.fromBase64 === 'function') return Uint8Array.fromBase64(text);  // skips white space
    const bytes = atob(text.replace(/\s+/g, ''));
    const out = new Uint8Array(bytes.length);
    for (let i = 0; i < bytes.length; ++i) out[i] = bytes.charCodeAt(i);
    return out;
  }

  class OrificeCore {
    // Use OrificeCore.compile: `module` is a compiled WebAssembly.Module.
    constructor(module) {
      this.module = module;
      this.exports = null;
      this.encoder = new TextEncoder();
      this.decoder = new TextDecoder('utf-8');
      // The batch's standard streams while orifice_batch runs.
      this.input = null;  // (wanted bytes) => Uint8Array, empty at the end
      this.output = null;  // (Uint8Array) => void, standard output
      this.error = null;  // (Uint8Array) => void, standard error
      this.ready = null;
    }

    // The compiled module from its bytes, or from the page's gzip stream of
    // them, which is compiled while it is being inflated. Compile it once: a
    // WebAssembly.Module goes to workers as it is.
    static async compileModule(bytes) {
      const view = ArrayBuffer.isView(bytes) ? new Uint8Array(bytes.buffer, bytes.byteOffset, bytes.byteLength)
                                             : new Uint8Array(bytes);
      if (!IsGzip(view)) return WebAssembly.compile(view);
      return WebAssembly.compileStreaming(
        new Response(Inflating(view), {headers: {'Content-Type': 'application/wasm'}}));
    }

    // A core with its own instance of the module: `source` is a compiled
    // WebAssembly.Module, or the bytes that compileModule takes.
    static async compile(source) {
      const module = source instanceof WebAssembly.Module ? source : await OrificeCore.compileModule(source);
      const core = new OrificeCore(module);
      await core.restart();
      return core;
    }

    static fromBase64(text) {
      return OrificeCore.compile(OrificeCore.decodeBase64(text));
    }

    // The module's bytes from the base64 text the page holds.
    static decodeBase64(text) {
      return DecodeBase64(text);
    }

    // Makes a fresh instance of the module: fresh memory, nothing kept.
    restart() {
      this.exports = null;
      const imports = {wasi_snapshot_preview1: this.Wasi(), orifice_host: this.Host()};
      this.ready = WebAssembly.instantiate(this.module, imports).then((instance) => {
        instance.exports._initialize();
        this.exports = instance.exports;
      });
      return this.ready;
    }

    // The five system calls the module makes, served from the streams above.
    Wasi() {
      const memory = () => this.exports.memory.buffer;
      return {
        fd_write: (fd, iovs, count, writtenAt) => {
          const sink = fd === 1 ? this.output : fd === 2 ? this.error : null;
          const view = new DataView(memory());
          let written = 0;
          for (let i = 0; i < count; ++i) {
            const at = view.getUint32(iovs + 8 * i, true);
            const length = view.getUint32(iovs + 8 * i + 4, true);
            if (sink && length > 0) sink(new Uint8Array(memory(), at, length).slice());
            written += length;
          }
          if (!sink) return kBadFileDescriptor;
          view.setUint32(writtenAt, written, true);
          return kSuccess;
        },
        fd_read: (fd, iovs, count, readAt) => {
          if (fd !== 0 || !this.input) return kBadFileDescriptor;
          let read = 0;
          for (let i = 0; i < count; ++i) {
            const view = new DataView(memory());
            const at = view.getUint32(iovs + 8 * i, true);
            const length = view.getUint32(iovs + 8 * i + 4, true);
            if (length === 0) continue;
            const chunk = this.input(length);
            new Uint8Array(memory(), at, chunk.length).set(chunk);
            read += chunk.length;
            if (chunk.length < length) break;
          }
          new DataView(memory()).setUint32(readAt, read, true);
          return kSuccess;
        },
        fd_seek: () => kNoSeek,
        fd_close: () => kSuccess,
        fd_fdstat_get: () => kBadFileDescriptor,  // no terminal: the streams are fully buffered
      };
    }

    // What the module asks of the browser: GB18030 turned into UTF-8 by the
    // browser's own decoder (the module judges which encoding a file is in,
    // and reads, counts and reports its lines). Whole characters of `in` are
    // written to `out` as UTF-8, as many as its `outRoom` bytes hold, and
    // only the bytes of those count as consumed; one cut off by the end waits unless `final`;
    // returns 1 when `in` holds a sequence that is not GB18030, after the
    // characters before it.
    Host() {
      const memory = () => this.exports.memory.buffer;
      const decodes = (bytes, stream) => {
        try {
          return new TextDecoder('gb18030', {fatal: true}).decode(bytes, {stream});
        } catch (e) {
          return null;
        }
      };
      return {
        gb18030_to_utf8: (inAt, inSize, outAt, outRoom, final, consumedAt, producedAt) => {
          const bytes = new Uint8Array(memory(), inAt, inSize).slice();
          let consumed = inSize;
          let text = decodes(bytes, false);
          let invalid = 0;
          if (text === null) {
            // The longest start that decodes when more may follow: past it
            // lies either a character cut off by the end or a fault.
            let low = 0;
            let high = inSize;
            while (low < high) {
              const middle = Math.ceil((low + high) / 2);
              if (decodes(bytes.subarray(0, middle), true) !== null) low = middle; else high = middle - 1;
            }
            invalid = low < inSize || final ? 1 : 0;
            // The whole characters before it: a sequence is at most 4 bytes.
            consumed = low;
            while (consumed > 0 && (text = decodes(bytes.subarray(0, consumed), false)) === null) --consumed;
            if (consumed === 0) text = '';
          }
          // Were the room too small for every character, only the whole
          // characters that fit count as consumed, and the rest is read again.
          let encoded = new TextEncoder().encode(text);
          while (encoded.length > outRoom && consumed > 0) {
            invalid = 0;
            consumed = Math.floor(consumed / 2);
            while (consumed > 0 && (text = decodes(bytes.subarray(0, consumed), false)) === null) --consumed;
            encoded = new TextEncoder().encode(consumed === 0 ? '' : text);
          }
          new Uint8Array(memory(), outAt, outRoom).set(encoded);
          const written = encoded.length;
          const view = new DataView(memory());
          view.setUint32(consumedAt, consumed, true);
          view.setUint32(producedAt, written, true);
          return invalid;
        },
      };
    }

    // Runs `call` on the module's exports; a throw from inside the module
    // makes the module anew and becomes a ModuleFault.
    Guarded(call) {
      if (!this.exports) throw new ModuleFault(new Error('the module is being made anew'));
      try {
        return call(this.exports);
      } catch (cause) {
        this.restart();
        throw new ModuleFault(cause);
      }
    }

    // Copies the texts into the module's memory; calls `use` with their
    // addresses and lengths; frees them.
    WithTexts(exports, texts, use) {
      const bytes = texts.map((text) => this.encoder.encode(text));
      const total = bytes.reduce((sum, b) => sum + b.length, 0);
      const block = exports.orifice_alloc(total);
      if (block === 0) throw new Error('out of memory');
      try {
        const places = [];
        let at = block;
        for (const b of bytes) {
          new Uint8Array(exports.memory.buffer, at, b.length).set(b);
          places.push(at, b.length);
          at += b.length;
        }
        return use(places);
      } finally {
        exports.orifice_free(block);
      }
    }

    Answer(exports) {
      const at = exports.orifice_answer();
      const size = exports.orifice_answer_size();
      return this.decoder.decode(new Uint8Array(exports.memory.buffer, at, size));
    }

    // The decimal separator for a decimal symbol ("," for German, "." for
    // Chinese), by the module's rule.
    separatorFor(symbol) {
      return this.Guarded((exports) =>
        String.fromCharCode(this.WithTexts(exports, [symbol], ([at, size]) => exports.orifice_separator(at, size))));
    }

    // The Calculate command of page 0 (bore) or 1 (head loss): the outcome as
    // the command line's JSON gives it: {kind, reportText} for a Report,
    // {kind, message, focusField} for an InputError, {kind} for NoChange;
    // with `fireCodes`, the fire-code check's sentences of the same outcome
    // too, fireCodes: [...] (empty unless it is a report).
    calculate(page, separator, sizeText, firstText, velocityText, {fireCodes = false} = {}) {
      return this.Guarded((exports) => {
        const status = this.WithTexts(exports, [sizeText, firstText, velocityText], (p) =>
          exports.orifice_calculate(page, separator.charCodeAt(0), fireCodes ? 1 : 0, ...p));
        if (status !== 0) throw new Error('the module refused the texts');
        return JSON.parse(this.Answer(exports));
      });
    }

    // The Calculate command on the fire codes' basis (GB 50974-2014 10.3.3)
    // of page 0 (bore) or 1 (head loss): `texts` {size, first, velocity,
    // inner, flow}, `flow` null (or absent) when none is given, else it
    // replaces the velocity. The outcome as `orifice-calc --json --basis
    // gb50974` gives it: {kind, basis: 'gb50974', reportText} for a Report,
    // {kind, basis, message, focusField} for an InputError (InnerField and
    // FlowField among the fields), {kind, basis} for NoChange; with
    // `fireCodes`, fireCodes: [...] too, and device: {...} when the plate may
    // not be used.
    calculateCode(page, separator, {size, first, velocity, inner, flow = null}, {fireCodes = false} = {}) {
      return this.Guarded((exports) => {
        const status = this.WithTexts(exports, [size, first, velocity, inner, flow ?? ''], (p) =>
          exports.orifice_calculate_code(page, separator.charCodeAt(0), fireCodes ? 1 : 0, flow === null ? 0 : 1, ...p));
        if (status !== 0) throw new Error('the module refused the texts');
        return JSON.parse(this.Answer(exports));
      });
    }

    // The rules of the page's controls with `separator`: {sizes, startSize,
    // startTexts: {head, bore, velocity}, riserDefaults: {ceiling, minimum}},
    // the start texts and the riser's defaults written with it.
    formRules(separator) {
      return this.Guarded((exports) => {
        exports.orifice_form_rules(separator.charCodeAt(0));
        return JSON.parse(this.Answer(exports));
      });
    }

    // Whether the number fields' key filter keeps a typed character (one
    // code point) with `separator`.
    keyKept(character, separator) {
      return this.Guarded((exports) => exports.orifice_key_kept(character.codePointAt(0), separator.charCodeAt(0)) === 1);
    }

    // `orifice-calc [--json] [--bom] [--encoding E] [--basis B] [--fire-codes]
    // batch NAME`: reads the CSV through `input`, hands the rows to `output`
    // and a message to `error`, as bytes; returns the command's exit status.
    // `encoding` is 'auto' (the file's text decides), 'utf-8' or 'gb18030';
    // `basis` 'manual' or 'gb50974', for the rows whose basis column is empty
    // or absent; with `fireCodes` each row gains the fire-code check.
    batch({json, separator, name, input, output, error, bom = false, encoding = 'auto', basis = 'manual',
      fireCodes = false}) {
      return this.WithStreams({input, output, error}, (exports) =>
        this.WithTexts(exports, [name], ([at, size]) =>
          exports.orifice_batch(json ? 1 : 0, separator.charCodeAt(0), at, size, bom ? 1 : 0, EncodingCode(encoding),
            BasisCode(basis), fireCodes ? 1 : 0)));
    }

    // The encoding the last batch, sheet or riser read its file in: 'auto' while
    // the file held only ASCII, 'utf-8', 'gb18030' or 'utf-16'; `guessed` when that was
    // decided on too little text to be sure.
    lastEncoding() {
      return this.Guarded((exports) => {
        const code = exports.orifice_last_encoding();
        return {encoding: ['auto', 'utf-8', 'gb18030', 'utf-16'][code & 3], guessed: (code & 4) !== 0};
      });
    }

    // `orifice-calc sheet [--fire-codes] --encoding E --basis B --project P
    // --designer D --checker C --date T NAME`, streamed as batch() is; the
    // document comes out through `output`.
    sheet({fireCodes, separator, name, input, output, error, encoding = 'auto', basis = 'manual', head}) {
      return this.WithStreams({input, output, error}, (exports) =>
        this.WithTexts(exports, [name, head.project, head.designer, head.checker, head.date], (p) =>
          exports.orifice_sheet(fireCodes ? 1 : 0, EncodingCode(encoding), separator.charCodeAt(0), ...p,
            BasisCode(basis))));
    }

    // The calculation sheet of a page's texts, as the showing page's report:
    // the HTML document's text.
    pageSheet(page, separator, fireCodes, sizeText, firstText, velocityText, head) {
      return this.Guarded((exports) => {
        const texts = [sizeText, firstText, velocityText, head.project, head.designer, head.checker, head.date];
        const status = this.WithTexts(exports, texts, (p) =>
          exports.orifice_page_sheet(page, separator.charCodeAt(0), fireCodes ? 1 : 0, ...p));
        if (status !== 0) throw new Error('the module refused the texts');
        return this.Answer(exports);
      });
    }

    // The same on the fire codes' basis: `texts` as calculateCode's.
    pageCodeSheet(page, separator, fireCodes, {size, first, velocity, inner, flow = null}, head) {
      return this.Guarded((exports) => {
        const texts = [size, first, velocity, inner, flow ?? '', head.project, head.designer, head.checker, head.date];
        const status = this.WithTexts(exports, texts, (p) =>
          exports.orifice_page_code_sheet(page, separator.charCodeAt(0), fireCodes ? 1 : 0, flow === null ? 0 : 1, ...p));
        if (status !== 0) throw new Error('the module refused the texts');
        return this.Answer(exports);
      });
    }

    // `orifice-calc [--json] [--bom] riser --basis gb50974 --supply ... --at ...
    // --riser-inner ... --riser-flow ... --c ... --local ... [--ceiling ...]
    // [--target ...] [--minimum ...] [--fire-codes] --encoding E [--sheet
    // --project P --designer D --checker C --date T] NAME`, streamed as
    // batch() is: `riser` holds the nine texts {supply, at, riserInner,
    // riserFlow, c, local, ceiling, target, minimum} as typed (an empty
    // ceiling, target or minimum is the option left out); `head` {project,
    // designer, checker, date} is read for the sheet only. The CSV, the JSON
    // lines or the sheet come out through `output` once the whole file is
    // read; a refusal gives only its message, through `error`.
    riser({separator, name, input, output, error, riser, json = false, sheet = false, fireCodes = false, bom = false,
      encoding = 'auto', head = null}) {
      const texts = RiserFieldNames.map((field) => riser[field] ?? '');
      const {project = '', designer = '', checker = '', date = ''} = head ?? {};
      return this.WithStreams({input, output, error}, (exports) =>
        this.WithTexts(exports, [name, ...texts, project, designer, checker, date], (p) =>
          exports.orifice_riser(json ? 1 : 0, sheet ? 1 : 0, fireCodes ? 1 : 0, bom ? 1 : 0, EncodingCode(encoding),
            separator.charCodeAt(0), ...p)));
    }

    // The batch file's template for a spreadsheet, as bytes.
    batchTemplate() {
      return this.TemplateOf((exports) => exports.orifice_batch_template());
    }

    // The riser file's template, as bytes.
    riserTemplate() {
      return this.TemplateOf((exports) => exports.orifice_riser_template());
    }

    // The answer that `make` leaves, as bytes.
    TemplateOf(make) {
      return this.Guarded((exports) => {
        make(exports);
        return new Uint8Array(exports.memory.buffer, exports.orifice_answer(), exports.orifice_answer_size()).slice();
      });
    }

    // Runs `call` with the module's standard streams served by these.
    WithStreams({input, output, error}, call) {
      return this.Guarded((exports) => {
        this.input = input;
        this.output = output;
        this.error = error;
        try {
          return call(exports);
        } finally {
          this.input = this.output = this.error = null;
        }
      });
    }
  }

  // The riser's texts in the order orifice_riser takes them.
  const RiserFieldNames = ['supply', 'at', 'riserInner', 'riserFlow', 'c', 'local', 'ceiling', 'target', 'minimum'];

  function EncodingCode(encoding) {
    return {'auto': 0, 'utf-8': 1, 'gb18030': 2}[encoding] ?? 0;
  }

  // The basis for orifice_batch and orifice_sheet: any name but 'gb50974' is the manual's.
  function BasisCode(basis) {
    return basis === 'gb50974' ? 1 : 0;
  }

  OrificeCore.ModuleFault = ModuleFault;
  root.OrificeCore = OrificeCore;
})(typeof globalThis !== 'undefined' ? globalThis : self);
