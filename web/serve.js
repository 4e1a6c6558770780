// Serves the site folder on 127.0.0.1 and prints the address: node serve.js SITE [PORT]
// (PORT 0 takes any free one). Files only, nothing listed, nothing outside SITE.
// A file's .br or .gz beside it (scripts/web.sh writes them) is sent instead
// to a browser that takes that encoding, as any static host can be set to.
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};
// Best first.
const ENCODINGS = [['br', '.br'], ['gzip', '.gz']];

// The encodings a request's Accept-Encoding takes (q=0 refuses one).
function accepted(header) {
  const out = new Set();
  for (const part of String(header || '').split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    const q = params.map(p => p.trim()).find(p => p.startsWith('q='));
    if (name && !(q && Number(q.slice(2)) === 0)) out.add(name);
  }
  return out;
}

function serve(root, port, onListening) {
  root = path.resolve(root);
  const server = http.createServer((req, res) => {
    let name;
    try {
      name = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
    } catch (e) {
      name = '';
    }
    if (name.endsWith('/')) name += 'index.html';
    const file = path.join(root, path.normalize(name));
    const type = TYPES[path.extname(file)];
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405).end();
      return;
    }
    if (!name || !file.startsWith(root + path.sep) || !type) {
      res.writeHead(404).end();
      return;
    }
    const takes = accepted(req.headers['accept-encoding']);
    const tries = ENCODINGS.filter(([name]) => takes.has(name) || takes.has('*'));
    const send = i => {
      const [encoding, suffix] = tries[i] || [null, ''];
      fs.readFile(file + suffix, (err, body) => {
        if (err && encoding) {
          send(i + 1);
          return;
        }
        if (err) {
          res.writeHead(404).end();
          return;
        }
        const head = { 'Content-Type': type, 'Content-Length': body.length, 'Cache-Control': 'no-cache',
          'Vary': 'Accept-Encoding' };
        if (encoding) head['Content-Encoding'] = encoding;
        res.writeHead(200, head);
        res.end(req.method === 'HEAD' ? undefined : body);
      });
    };
    send(0);
  });
  server.listen(port, '127.0.0.1', () => onListening(server, `http://127.0.0.1:${server.address().port}/`));
  return server;
}

module.exports = { serve };

if (require.main === module) {
  const [root, port = '8000'] = process.argv.slice(2);
  if (!root || !/^\d+$/.test(port) || Number(port) > 65535) {
    console.error('usage: node serve.js SITE [PORT]');
    process.exit(2);
  }
  const server = serve(root, Number(port), (s, url) => console.log(`The game is at ${url} (Ctrl+C stops the server)`));
  server.on('error', err => {
    console.error(`serve: ${err.message}`);
    process.exit(1);
  });
}
