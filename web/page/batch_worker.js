// SPDX-License-Identifier: MIT
// The batch worker: runs `orifice-calc batch` or `orifice-calc sheet` in the
// module over one file, off the page's thread. It reads the file in slices as
// the module asks, posts the share read now and then, and at the end posts the
// rows or the sheet (the module's standard output, as a Blob of exactly its
// bytes), the message (its standard error) and the exit status.

(function () {
  const kSliceBytes = 1 << 20;
  const kProgressEveryMs = 100;

  self.onmessage = async (event) => {
    // task: 'batch' (with json, bom, encoding) or 'sheet' (with fireCodes,
    // encoding, head).
    const {module, file, separator, name, task} = event.data;
    const reader = new FileReaderSync();
    const output = [];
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
    try {
      const core = await OrificeCore.compile(module);
      const streams = {
        separator,
        name,
        input,
        output: (bytes) => output.push(bytes),
        error: (bytes) => error.push(bytes),
      };
      const {json, bom, fireCodes, encoding, head} = event.data;
      status = task === 'sheet' ? core.sheet({...streams, fireCodes, encoding, head})
        : core.batch({...streams, json, bom, encoding});
    } catch (fault) {
      type = 'fault';
    }
    const errorText = new TextDecoder('utf-8').decode(await new Blob(error).arrayBuffer());
    const blob = new Blob(output, task === 'sheet' ? {type: 'text/html;charset=utf-8'} : {});
    self.postMessage({type, status, output: blob, error: errorText});
  };
})();
