// SPDX-License-Identifier: MIT
// The module and the core script exactly as the built page holds them, for
// the tests under node: the page is what ships, so that is what is tested.
import fs from 'node:fs';
import vm from 'node:vm';

function Inlined(page, id) {
  const match = page.match(new RegExp(`<script(?: [^>]*)? id="${id}">([\\s\\S]*?)</script>`));
  if (!match) throw new Error(`the page has no script ${id}`);
  return match[1];
}

// The text of the page's inlined script `id` (the module's base64 for
// 'OrificeModule').
export function PageInlined(id, pagePath = process.env.ORIFICE_PAGE) {
  return Inlined(fs.readFileSync(pagePath, 'utf8'), id);
}

// The page's OrificeCore, made from its inlined module.
export async function LoadPageCore(pagePath = process.env.ORIFICE_PAGE) {
  vm.runInThisContext(PageInlined('OrificeCoreScript', pagePath));
  return globalThis.OrificeCore.fromBase64(PageInlined('OrificeModule', pagePath));
}
