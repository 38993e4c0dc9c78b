// A static server for the built site on 127.0.0.1 (a free port), for the browser tests and the
// benchmark: what any static web host does, with gzip as most of them do.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { gzipSync } from 'node:zlib';
import path from 'node:path';

const TIPOS = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.png': 'image/png' };

export function serve(pasta) {
  const servidor = createServer(async (req, res) => {
    const url = new URL(req.url, 'http://x');
    const nome = path.join(pasta, path.normalize(url.pathname === '/' ? '/index.html' : url.pathname));
    if (!nome.startsWith(pasta)) { res.writeHead(403).end(); return; }
    try {
      let corpo = await readFile(nome);
      const cabecalhos = { 'Content-Type': TIPOS[path.extname(nome)] || 'application/octet-stream' };
      if (/\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
        corpo = gzipSync(corpo);
        cabecalhos['Content-Encoding'] = 'gzip';
      }
      res.writeHead(200, cabecalhos).end(corpo);
    } catch {
      res.writeHead(404).end();
    }
  });
  return new Promise((resolve) => servidor.listen(0, '127.0.0.1', () =>
    resolve({ url: `http://127.0.0.1:${servidor.address().port}/`, fecha: () => servidor.close() })));
}
