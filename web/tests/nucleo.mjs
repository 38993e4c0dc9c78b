// Loads the core's WebAssembly module (built by scripts/web) under Node.js.
import { createRequire } from 'node:module';
import { readFileSync } from 'node:fs';
import path from 'node:path';

export async function carregaNucleo(pasta) {
  const require = createRequire(import.meta.url);
  const cria = require(path.resolve(pasta, 'kwarp16.js'));
  // Node's fetch does not read files: the module gets its bytes directly.
  return cria({ wasmBinary: readFileSync(path.resolve(pasta, 'kwarp16.wasm')) });
}
