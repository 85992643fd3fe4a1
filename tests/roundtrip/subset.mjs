// Checks that a JavaScript text lies inside the language that js-pp reads:
// acorn's ES3 grammar narrowed by what tarnwick's lexer and parser accept.
// Acorn's ES3 mode is more liberal than tarnwick in a few places (reserved
// words as property names, non-ASCII identifiers, legacy octal, ...). A test
// input that uses one of them would fail in js-pp for a reason that is no
// fault of the printer, so such an input is rejected up front with a clear
// message instead of being reported as a round-trip failure.

import * as acorn from 'acorn';

// Every word that tarnwick's lexer never returns as an identifier.
export const JSPP_RESERVED = new Set([
  'as', 'break', 'case', 'catch', 'class', 'const', 'continue', 'default',
  'delete', 'do', 'else', 'extends', 'false', 'finally', 'for', 'function',
  'if', 'import', 'in', 'instanceof', 'is', 'namespace', 'new', 'null',
  'package', 'private', 'public', 'return', 'super', 'switch', 'this',
  'throw', 'true', 'try', 'typeof', 'use', 'var', 'void', 'while', 'with',
  'abstract', 'debugger', 'enum', 'export', 'goto', 'implements',
  'interface', 'native', 'protected', 'synchronized', 'throws', 'transient',
  'volatile',
]);

// tarnwick's identifiers: ASCII only, no escapes.
export const IDENT_NAME = /^[A-Za-z$_][A-Za-z0-9$_]*$/;

export const ACORN_OPTIONS = Object.freeze({ ecmaVersion: 3, sourceType: 'script' });

export function parseES3(text) {
  return acorn.parse(text, ACORN_OPTIONS);
}

// Calls visit(node, parent) on every node of an acorn tree.
export function walk(node, visit, parent = null) {
  visit(node, parent);
  for (const key of Object.keys(node)) {
    const v = node[key];
    if (Array.isArray(v)) {
      for (const el of v) if (el && typeof el.type === 'string') walk(el, visit, node);
    } else if (v && typeof v === 'object' && typeof v.type === 'string') {
      walk(v, visit, node);
    }
  }
}

// The text of a regular-expression literal as tarnwick's lexer cuts it: the
// body ends at the first unescaped "/" (also inside a character class), and
// the flags are all identifier characters after it.
function jsppRegexText(raw) {
  let i = 1;
  while (i < raw.length && raw[i] !== '/') i += raw[i] === '\\' ? 2 : 1;
  i++;
  while (i < raw.length && /[A-Za-z0-9$_]/.test(raw[i])) i++;
  return raw.slice(0, i);
}

// Returns acorn's tree of the text and a list of problems ({pos, msg}),
// empty when js-pp should read the text as acorn does. Throws acorn's
// SyntaxError when acorn itself rejects the text.
export function checkSubset(text) {
  const problems = [];
  const add = (pos, msg) => problems.push({ pos, msg });
  const ast = parseES3(text);

  walk(ast, (node, parent) => {
    switch (node.type) {
      case 'Identifier': {
        const src = text.slice(node.start, node.end);
        if (JSPP_RESERVED.has(node.name)) add(node.start, `reserved word '${node.name}' used as a name`);
        else if (src !== node.name || !IDENT_NAME.test(node.name)) add(node.start, `identifier outside [A-Za-z0-9$_] or with escapes: ${JSON.stringify(src)}`);
        break;
      }
      case 'DebuggerStatement':
        add(node.start, "'debugger' statement");
        break;
      case 'Literal':
        if (node.regex) {
          if (jsppRegexText(node.raw) !== node.raw) add(node.start, `regular expression with an unescaped '/' in a class: ${node.raw}`);
        } else if (typeof node.value === 'number') {
          if (/^0[0-9]+$/.test(node.raw)) add(node.start, `legacy octal or leading-zero number ${node.raw}`);
        } else if (typeof node.value === 'string') {
          if (/\\[\n\r]/.test(node.raw)) add(node.start, 'line continuation in a string literal');
        }
        break;
    }
  });

  // Characters between tokens: tarnwick skips only space, tab, VT, FF, LF
  // and CR (acorn also skips NBSP, BOM, ...). Line comments: tarnwick ends
  // them at LF only, acorn also at a lone CR.
  const covered = [];
  const comments = [];
  const tokenizer = acorn.tokenizer(text, {
    ...ACORN_OPTIONS,
    onComment: (block, body, start, end) => comments.push({ block, start, end }),
  });
  for (const tok of tokenizer) covered.push([tok.start, tok.end]);
  for (const c of comments) {
    covered.push([c.start, c.end]);
    if (!c.block && text[c.end] === '\r' && text[c.end + 1] !== '\n') add(c.start, 'line comment ended by a lone CR');
  }
  covered.sort((x, y) => x[0] - y[0]);
  let pos = 0;
  for (const [s, e] of covered) {
    for (let i = pos; i < s; i++) {
      if (!' \t\v\f\n\r'.includes(text[i])) {
        add(i, `character U+${text.charCodeAt(i).toString(16).padStart(4, '0')} between tokens`);
        break;
      }
    }
    pos = Math.max(pos, e);
  }

  // A block comment holding a line break counts as a line break for acorn's
  // semicolon insertion, never for tarnwick's. Where such a comment is the
  // only line break between two tokens, flatten it and see whether acorn
  // then reads the same tree.
  const suspicious = comments.filter(c => c.block && /[\n\r]/.test(text.slice(c.start, c.end)));
  if (suspicious.length) {
    let flat = text;
    for (const c of suspicious) flat = flat.slice(0, c.start) + flat.slice(c.start, c.end).replace(/[\n\r]/g, ' ') + flat.slice(c.end);
    let same;
    try {
      same = JSON.stringify(parseES3(flat), stripLocations) === JSON.stringify(ast, stripLocations);
    } catch {
      same = false;
    }
    if (!same) add(suspicious[0].start, 'a line break inside a block comment decides semicolon insertion');
  }
  return { ast, problems };
}

function stripLocations(key, value) {
  return key === 'start' || key === 'end' || (key === 'value' && value instanceof RegExp) ? undefined : value;
}
