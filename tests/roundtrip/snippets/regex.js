// Regular-expression literals next to operators and keywords.
x = /a+b/g; x = /=a/; x = /=/g; x /= 2; x = a /= /b/.lastIndex;
x = a / /b/.lastIndex; x = 1 / /b/g.lastIndex; x = (a) / 2;
x = [/x/, /y/]; f(/a/, /=b/); x = a ? /b/ : /c/; x = {r: /a/};
x = !/a/.test(s); x = typeof /a/; x = a || /b/; x = a && /b/; x = a + /b/; x = a - /b/;
x = /a\/b/.source; x = /[\]]/; x = /[\/]/; x = /\\/; x = /a/gim;
if (/^a/.test(s)) x = 1;
function r(s) { return /x/.test(s); }
function t(s) { return typeof /x/; }
x = a(/\//);
