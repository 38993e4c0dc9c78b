// The web edition's figures, in one sitting: the speed of the core in headless Chromium (the
// page's worker, slices and all) against the native runner on the benchmark's program, the
// site's first paint and the bytes it loads, and the assembly of a 10,000-line source in the
// page.
//
//   node desempenho.mjs PASTA_DO_SITE KWARP16_CLI IMAGEM_DO_BENCHMARK
import puppeteer from 'puppeteer-core';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { serve } from '../tests/servidor.mjs';

const [pastaSite, cli, imagem] = process.argv.slice(2);
if (!pastaSite || !cli || !imagem) {
  console.error('uso: node desempenho.mjs PASTA_DO_SITE KWARP16_CLI IMAGEM_DO_BENCHMARK');
  process.exit(2);
}
const espera = (ms) => new Promise((r) => setTimeout(r, ms));

function nativo() {
  const n = 200000000;
  const t0 = process.hrtime.bigint();
  try {
    execFileSync(cli, ['run', imagem, '--max-instructions', String(n), '--json'], { stdio: 'ignore' });
  } catch (e) {
    if (e.status !== 3) throw e;
  }
  return n / (Number(process.hrtime.bigint() - t0) / 1e9);
}

const servidor = await serve(path.resolve(pastaSite));
const navegador = await puppeteer.launch({
  executablePath: process.env.KWARP16_CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage'],
});
const pagina = await navegador.newPage();
await pagina.setViewport({ width: 1366, height: 900 });
await pagina.setCacheEnabled(false);

// The site: first paint, and every byte it loads (compressed, as the server sends it).
await pagina.goto(servidor.url, { waitUntil: 'networkidle0' });
await pagina.waitForSelector('body[data-pronto="true"]');
const site = await pagina.evaluate(() => {
  const pintura = performance.getEntriesByType('paint').find((p) => p.name === 'first-contentful-paint');
  const recursos = performance.getEntriesByType('resource');
  const nav = performance.getEntriesByType('navigation')[0];
  const bytes = recursos.reduce((s, r) => s + r.transferSize, nav.transferSize);
  const pronto = performance.now();
  return { pintura: pintura ? pintura.startTime : NaN, bytes, arquivos: recursos.length + 1, pronto };
});
// The worker's module is fetched by the worker: its bytes are counted from the server's
// answer, as a static host would send it.
const wasm = await pagina.evaluate(async () => {
  const r = await fetch('kwarp16.wasm', { cache: 'no-store' });
  return (await r.arrayBuffer()).byteLength;
});
const comprimido = await pagina.evaluate(async () => {
  let total = 0;
  for (const f of ['index.html', 'app.js', 'worker.js', 'estilo.css', 'kwarp16.js', 'kwarp16.wasm', 'kwarp16.svg']) {
    const r = await fetch(f, { cache: 'no-store' });
    const b = await r.arrayBuffer();
    const cs = new Blob([b]).stream().pipeThrough(new CompressionStream('gzip'));
    total += (await new Response(cs).arrayBuffer()).byteLength;
  }
  return total;
});

// The core's speed in the page: the benchmark's program loaded as an image, run from 0.
async function velocidade(historico) {
  await pagina.evaluate((h) => { const c = document.querySelector('#ChkHistorico'); if (c.checked !== h) c.click(); }, historico);
  const [escolha] = await Promise.all([pagina.waitForFileChooser(), pagina.click('#BtnAbrir')]);
  await escolha.accept([path.resolve(imagem)]);
  await pagina.waitForFunction(() => document.querySelector('#Status').textContent.includes('carregado'));
  await pagina.click('#BtnZerarPC');
  await pagina.keyboard.press('F9');
  await pagina.waitForFunction(() => window.kwarp16.estado().rodando);
  await espera(700);
  const a = await pagina.evaluate(() => [window.kwarp16.estado().ContInstrucoes, performance.now()]);
  await espera(4000);
  const b = await pagina.evaluate(() => [window.kwarp16.estado().ContInstrucoes, performance.now()]);
  await pagina.keyboard.press('F9');
  await pagina.waitForFunction(() => !window.kwarp16.estado().rodando);
  return (b[0] - a[0]) / ((b[1] - a[1]) / 1000);
}

const n1 = nativo();
const web = await velocidade(false);
const n2 = nativo();
const webHistorico = await velocidade(true);
const n3 = nativo();
const melhorNativo = Math.max(n1, n2, n3);

// A 10,000-line source, assembled in the page (the round trip to the worker included).
const linhas = ['        MOV #pilha, SP'];
for (let i = 0; i < 9990 / 5; ++i) {
  linhas.push(`rot${i}:  MOV #${i % 1000}, R0`, `        ADD R0, R1`, `        CMP R1, #${i}`,
    `        BNE rot${i}`, `        .byte ${i % 256}, 'a' ; dados`);
}
linhas.push('        HLT', 'pilha:');
const fonte = linhas.join('\n') + '\n';
await pagina.evaluate((t) => window.kwarp16.editor.defineTexto(t), fonte);
const tempos = [];
for (let i = 0; i < 5; ++i) {
  tempos.push(await pagina.evaluate(async () => {
    const t0 = performance.now();
    const m = await window.kwarp16.monta();
    if (!m.ok) throw new Error(JSON.stringify(m.erros[0]));
    return [performance.now() - t0, Number(document.body.dataset.montagemMs)];
  }));
}
tempos.sort((a, b) => a[0] - b[0]);
await navegador.close();
servidor.fecha();

const M = (v) => (v / 1e6).toFixed(1);
console.log(`núcleo no Chromium (histórico desligado): ${M(web)} milhões de instruções/s`);
console.log(`núcleo no Chromium (histórico ligado):    ${M(webHistorico)} milhões de instruções/s`);
console.log(`kwarp16-cli nativo (melhor de 3):         ${M(melhorNativo)} milhões de instruções/s (${M(n1)}, ${M(n2)}, ${M(n3)})`);
console.log(`razão web/nativo: ${(web / melhorNativo).toFixed(2)} (histórico ligado: ${(webHistorico / melhorNativo).toFixed(2)})`);
console.log(`primeira pintura: ${site.pintura.toFixed(0)} ms; simulador pronto em ${site.pronto.toFixed(0)} ms`);
console.log(`o site carrega ${site.arquivos} arquivos, ${(site.bytes / 1024).toFixed(0)} KiB pela rede com gzip; ` +
  `todos os arquivos com gzip: ${(comprimido / 1024).toFixed(0)} KiB (o WebAssembly: ${(wasm / 1024).toFixed(0)} KiB sem compressão)`);
console.log(`fonte de ${linhas.length} linhas montado na página em ${tempos[2][0].toFixed(1)} ms (mediana de 5; no worker ${tempos[2][1].toFixed(1)} ms)`);
