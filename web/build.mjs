// Builds the static site: the page and its worker bundled by esbuild, the core's module
// (kwarp16.js and kwarp16.wasm, from emscripten) copied beside them.
//   node build.mjs PASTA_DO_MODULO PASTA_DO_SITE
import { build } from 'esbuild';
import { copyFileSync, mkdirSync, rmSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const [modulo, site] = process.argv.slice(2);
if (!modulo || !site) {
  console.error('uso: node build.mjs PASTA_DO_MODULO PASTA_DO_SITE');
  process.exit(2);
}
const aqui = path.dirname(fileURLToPath(import.meta.url));
rmSync(site, { recursive: true, force: true });
mkdirSync(site, { recursive: true });
const comum = { bundle: true, minify: true, format: 'iife', target: 'es2020', logLevel: 'warning', legalComments: 'none' };
await build({ ...comum, entryPoints: [path.join(aqui, 'src/main.js')], outfile: path.join(site, 'app.js'), loader: { '.asm': 'text' } });
await build({ ...comum, entryPoints: [path.join(aqui, 'src/worker.js')], outfile: path.join(site, 'worker.js') });
for (const f of ['index.html', 'estilo.css']) copyFileSync(path.join(aqui, 'src', f), path.join(site, f));
copyFileSync(path.join(aqui, '../data/icons/kwarp16.svg'), path.join(site, 'kwarp16.svg'));
for (const f of ['kwarp16.js', 'kwarp16.wasm']) copyFileSync(path.join(modulo, f), path.join(site, f));
console.log(site);
