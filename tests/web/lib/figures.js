// Sizes of what a browser downloads to play: raw, and gzip-compressed as a web server would send.
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const served = ['index.html', 'bingo-page.js', 'bingo-page.css', 'bingo.js', 'bingo.wasm', 'bingo.data',
  'fonts/DejaVuSans.ttf', 'fonts/DejaVuSans-Bold.ttf'];

function downloadSize(webDir) {
  const files = served.map((name) => {
    const bytes = fs.readFileSync(path.join(webDir, name));
    return { name, raw: bytes.length, gzip: zlib.gzipSync(bytes, { level: 9 }).length };
  });
  return {
    files,
    raw: files.reduce((a, f) => a + f.raw, 0),
    gzip: files.reduce((a, f) => a + f.gzip, 0),
  };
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

module.exports = { downloadSize, summary, served };
