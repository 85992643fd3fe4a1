// oxc-print.mjs IN OUT: oxc's parser and code generator, nothing between:
// oxc-minify with compression and mangling off and whitespace removal on,
// i.e. the same job as js-pp's compressed layout.
import fs from 'node:fs';
import { minifySync } from 'oxc-minify';

const [input, output] = process.argv.slice(2);
const text = fs.readFileSync(input, 'utf8');
const result = minifySync(input, text, {
  module: false,
  compress: false,
  mangle: false,
  codegen: { removeWhitespace: true },
});
if (result.errors.length) {
  console.error(`oxc: ${result.errors.length} errors, first: ${result.errors[0].message}`);
  process.exit(1);
}
fs.writeFileSync(output, result.code);
