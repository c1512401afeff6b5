// Sizes of what a browser downloads to play: raw, and gzip-compressed as a web server would send.
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

// What the start page loads before the first frame: the page, its program and the first frame's
// fonts, under the names the site gave them (index.html lists them). The sound pack and the full
// fonts come after it.
const firstFrame = ['bingo-page.js', 'bingo-page.css', 'bingo.js', 'bingo.wasm',
  'fonts/DejaVuSans-First.ttf', 'fonts/DejaVuSans-Bold-First.ttf'];
const afterFirstFrame = ['sounds.data', 'fonts/DejaVuSans.ttf', 'fonts/DejaVuSans-Bold.ttf'];

function siteFiles(webDir) {
  const page = fs.readFileSync(path.join(webDir, 'index.html'), 'utf8');
  const m = /window\.bingoSite = (\{.*?\});<\/script>/.exec(page);
  if (!m) throw new Error(`${webDir}/index.html names no site files: is this the site folder (build-web/site)?`);
  return JSON.parse(m[1]);
}

function sizes(webDir, names) {
  const files = names.map((name) => {
    const file = path.join(webDir, name);
    const bytes = fs.readFileSync(file);
    const br = fs.existsSync(file + '.br') ? fs.statSync(file + '.br').size : bytes.length;
    return { name, raw: bytes.length, gzip: zlib.gzipSync(bytes, { level: 9 }).length, br };
  });
  return {
    files,
    raw: files.reduce((a, f) => a + f.raw, 0),
    gzip: files.reduce((a, f) => a + f.gzip, 0),
    br: files.reduce((a, f) => a + f.br, 0),
  };
}

function downloadSize(webDir) {
  const site = siteFiles(webDir);
  const missing = [...firstFrame, ...afterFirstFrame].filter((n) => !site.files[n]);
  if (missing.length) throw new Error(`the site names no ${missing.join(', ')}`);
  const before = sizes(webDir, ['index.html', ...firstFrame.map((n) => site.files[n])]);
  before.after = sizes(webDir, afterFirstFrame.map((n) => site.files[n]));
  return before;
}

function summary(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  const round = (x) => Math.round(x * 100) / 100;
  return {
    count: sorted.length,
    mean: round(sorted.reduce((a, b) => a + b, 0) / sorted.length),
    median: round(at(0.5)),
    p95: round(at(0.95)),
    max: round(sorted[sorted.length - 1]),
  };
}

module.exports = { downloadSize, summary, siteFiles };
