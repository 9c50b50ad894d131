// SPDX-License-Identifier: MIT
// The page's module starts here, in a script of its own between the core
// script and the page's script: its text is decoded now, inflating begins as
// soon as this script ends, and the browser compiles the inflated bytes on
// threads of its own while the page's script builds the controls.
// PageModule takes the compile from here.
'use strict';

// Any fault, the decoding's too, ends in the promise's rejection.
const OrificeModuleCompiled = (async () =>
  OrificeCore.compileModule(OrificeCore.decodeBase64(document.getElementById('OrificeModule').textContent)))();
// A module that cannot be made is said by PageModule, which waits on this
// later; until then its failure is no unhandled rejection.
OrificeModuleCompiled.catch(() => {});
