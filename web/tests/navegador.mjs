// The page in a real browser: Debian's chromium, headless, driven by puppeteer-core (no
// browser is downloaded), against the built site on a local server. Runs an example and
// reads the display and a register, types into a keyboard-interrupt program, assembles a
// source with an error, steps and steps back, saves the memory and compares it with the
// runner's image, refuses bad files and links without freezing, and takes a screenshot.
//
//   node navegador.mjs PASTA_DO_SITE KWARP16_CLI [CAPTURA.png]
import puppeteer from 'puppeteer-core';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, writeFileSync, rmSync, openSync, ftruncateSync, closeSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { serve } from './servidor.mjs';

const [pastaSite, cli, captura] = process.argv.slice(2);
if (!pastaSite || !cli) {
  console.error('uso: node navegador.mjs PASTA_DO_SITE KWARP16_CLI [CAPTURA.png]');
  process.exit(2);
}
const raiz = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const tmp = mkdtempSync(path.join(tmpdir(), 'kwarp16-nav-'));
const servidor = await serve(path.resolve(pastaSite));
const navegador = await puppeteer.launch({
  executablePath: process.env.KWARP16_CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage'],
});
let falhas = 0;
const erros = [];
async function caso(nome, f) {
  try {
    await f();
    console.log(`ok   ${nome}`);
  } catch (e) {
    ++falhas;
    console.log(`FALHA ${nome}: ${e.message}`);
  }
}
const confere = (cond, texto) => { if (!cond) throw new Error(texto); };

const pagina = await navegador.newPage();
await pagina.setViewport({ width: 1366, height: 900 });
pagina.on('pageerror', (e) => erros.push(e.message));
const cdp = await pagina.createCDPSession();
await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: tmp });

const estado = () => pagina.evaluate(() => window.kwarp16.estado());
// A run started by F9 or Rodar, to its end.
async function roda(inicia = () => pagina.keyboard.press('F9')) {
  const n = await pagina.evaluate(() => window.kwarp16.execucoes());
  await inicia();
  await pagina.waitForFunction((k) => window.kwarp16.execucoes() > k, { timeout: 10000 }, n);
}
const parado = () => pagina.waitForFunction(() => { const e = window.kwarp16.estado(); return e && !e.rodando; }, { timeout: 10000 });
const status = () => pagina.$eval('#Status', (e) => e.textContent);
const display = () => pagina.$eval('#Display', (e) => e.getAttribute('aria-label').replace(/^Display: /, ''));
// The page answers: a command goes to the worker and its state comes back.
async function responde() {
  const antes = (await estado()).ContInstrucoes;
  await pagina.click('#BtnZerarPC');
  await pagina.waitForFunction(() => window.kwarp16.estado().ContInstrucoes === 0, { timeout: 5000 });
  return antes;
}
async function abreExemplo(nome) {
  const indice = await pagina.$eval('#SelExemplo', (s, n) => [...s.options].findIndex((o) => o.textContent === n) - 1, nome);
  await pagina.select('#SelExemplo', String(indice));
  await pagina.waitForFunction((n) => document.querySelector('#Status').textContent.includes(`${n} montado`), { timeout: 10000 }, nome);
}
async function defineFonte(texto) {
  await pagina.evaluate((t) => window.kwarp16.editor.defineTexto(t), texto);
}
async function abreArquivo(caminho) {
  const [escolha] = await Promise.all([pagina.waitForFileChooser(), pagina.click('#BtnAbrir')]);
  await escolha.accept([caminho]);
}

await pagina.goto(servidor.url);
await pagina.waitForSelector('body[data-pronto="true"]', { timeout: 20000 });

await caso('um exemplo roda: o display e um registrador', async () => {
  await abreExemplo('ola.asm');
  await roda();
  confere((await display()).startsWith('Ola, Kwarp 16!'), `display: "${await display()}"`);
  const pc = await pagina.$$eval('#Registradores canvas', (c) => c[7].getAttribute('aria-label'));
  confere(pc === 'PC 21', `PC: ${pc}`);
  confere((await status()).includes('HLT atingido'), await status());
  // The display's cells are drawn: a lit dot in the first cell ("O").
  const aceso = await pagina.$eval('#Display', (c) => Array.from(c.getContext('2d').getImageData(4, 5, 20, 28).data).some((v, i) => i % 4 === 0 && v > 150));
  confere(aceso, 'nenhum ponto aceso no display');
});

await caso('o teclado digita num programa com interrupção de teclado', async () => {
  await abreExemplo('teclado.asm');
  await pagina.keyboard.press('F9');
  await pagina.waitForFunction(() => window.kwarp16.estado().rodando, { timeout: 5000 });
  await pagina.click('#Teclado');
  await pagina.keyboard.type('Oi, web');
  await pagina.waitForFunction(() => document.querySelector('#Display').getAttribute('aria-label').includes('OI, WEB'), { timeout: 5000 });
  confere((await estado()).rodando, 'o programa parou antes do Enter');
  await pagina.keyboard.press('Enter');
  await parado();
  confere((await status()).includes('HLT atingido'), await status());
});

await caso('Parar encerra um laço sem fim e a página responde durante a execução', async () => {
  await defineFonte('laco: INC R0\n      BR laco\n');
  await pagina.keyboard.press('F5');
  await pagina.waitForFunction(() => document.querySelector('#Status').textContent.includes('montado'), { timeout: 5000 })
    .catch(async () => { throw new Error(`status: ${await status()}`); });
  await pagina.click('#BtnRodar');
  await pagina.waitForFunction(() => window.kwarp16.estado().rodando, { timeout: 5000 });
  await pagina.waitForFunction(() => window.kwarp16.estado().ContInstrucoes > 1000000, { timeout: 10000 });
  // The page's own thread is free: a script runs while the machine runs.
  confere(await pagina.evaluate(() => new Promise((r) => requestAnimationFrame(() => r(true)))), 'sem quadro');
  await pagina.click('#BtnRodar');
  await parado();
  confere((await status()).includes('Execução cancelada pelo usuário.'), await status());
});

await caso('um erro de montagem aparece na sua linha', async () => {
  await defineFonte('        MOV #5, R0\n        FOO R1\n        HLT\n');
  await pagina.keyboard.press('F5');
  await pagina.waitForSelector('.cm-msg-erro', { timeout: 5000 });
  const linha = await pagina.$$eval('.cm-line', (ls) => ls.findIndex((l) => l.classList.contains('cm-linha-erro')) + 1);
  confere(linha === 2, `erro marcado na linha ${linha}`);
  const msg = await pagina.$eval('.cm-msg-erro', (e) => e.textContent);
  confere(msg.includes('Instrução desconhecida (FOO)') && msg.includes('coluna 9'), msg);
  confere((await pagina.$eval('#ListaErros', (e) => e.textContent)).includes('linha 2, coluna 9'), 'lista de erros');
});

await caso('três passos e um passo de volta, com a linha do PC no fonte', async () => {
  await abreExemplo('ola.asm');
  await pagina.click('#BtnNovo');
  await pagina.click('#BtnMontar');
  await pagina.waitForFunction(() => window.kwarp16.estado().R[7] === 0 && document.querySelector('#Status').textContent.includes('montado'), { timeout: 5000 });
  for (let i = 0; i < 3; ++i) {
    const antes = (await estado()).ContInstrucoes;
    await pagina.keyboard.press('F8');
    await pagina.waitForFunction((a) => window.kwarp16.estado().ContInstrucoes === a + 1, { timeout: 5000 }, antes);
  }
  let e = await estado();
  confere(e.R[7] === 12 && e.R[2] === 14, `depois de 3 passos PC=${e.R[7]} R2=${e.R[2]}`);
  const linhaPC = async () => pagina.$$eval('.cm-line', (ls) => ls.findIndex((l) => l.classList.contains('cm-linha-pc')) + 1);
  confere(await linhaPC() === 17, `linha do PC: ${await linhaPC()}`);
  await pagina.keyboard.down('Shift');
  await pagina.keyboard.press('F8');
  await pagina.keyboard.up('Shift');
  await pagina.waitForFunction(() => window.kwarp16.estado().ContInstrucoes === 2, { timeout: 5000 });
  e = await estado();
  confere(e.R[7] === 8 && e.R[2] === 0, `depois de voltar PC=${e.R[7]} R2=${e.R[2]}`);
  confere(await linhaPC() === 16, `linha do PC depois de voltar: ${await linhaPC()}`);
});

await caso('um breakpoint posto na margem de uma linha para a execução', async () => {
  await abreExemplo('ola.asm');
  // The breakpoint gutter beside line 20 (SOB).
  const { x, y } = await pagina.evaluate(() => {
    const g = document.querySelector('.cm-bp-gutter').getBoundingClientRect();
    const l = document.querySelectorAll('.cm-line')[19].getBoundingClientRect();
    return { x: g.left + g.width / 2, y: l.top + l.height / 2 };
  });
  await pagina.mouse.click(x, y);
  await pagina.waitForFunction(() => window.kwarp16.estado().Breakpoint === 18, { timeout: 5000 });
  confere(await pagina.$('.cm-bp') !== null, 'sem marca de breakpoint na margem');
  await roda();
  const e = await estado();
  confere(e.R[7] === 18 && (await status()).includes('Breakpoint atingido'), `PC=${e.R[7]}: ${await status()}`);
});

await caso('um watchpoint de escrita para a execução depois da instrução que escreveu', async () => {
  await defineFonte('laco:   INC R0\n        CMP R0, #50\n        BNE laco\n        MOV R0, 700\n        HLT\n');
  await pagina.keyboard.press('F5');
  await pagina.waitForFunction(() => document.querySelector('#Status').textContent.includes('montado'), { timeout: 5000 });
  await pagina.type('#EditVigiaInicio', '700');
  await pagina.click('#BtnVigia');
  await pagina.waitForFunction(() => document.querySelector('#ListaVigias').textContent.includes('700 (escrita)'), { timeout: 5000 });
  await roda();
  const e = await estado();
  confere((await status()).includes('Watchpoint atingido em 700 (PC=8).') && e.R[7] === 12 && e.R[0] === 50,
    `${await status()} PC=${e.R[7]} R0=${e.R[0]}`);
  await pagina.click('#ListaVigias button');
  await pagina.waitForFunction(() => document.querySelector('#ListaVigias').textContent === '', { timeout: 5000 });
});

await caso('a memória salva é a imagem que o kwarp16-cli escreve', async () => {
  await abreExemplo('ola.asm');
  await pagina.click('#BtnSalvarMemoria');
  let salvo = null;
  for (let i = 0; i < 100 && !salvo; ++i) {
    await new Promise((r) => setTimeout(r, 100));
    salvo = readdirSync(tmp).find((n) => n.endsWith('.mem'));
  }
  confere(salvo === 'ola.mem', `arquivo baixado: ${salvo}`);
  const esperado = path.join(tmp, 'esperado.bin');
  execFileSync(cli, ['build', path.join(raiz, 'examples/ola.asm'), '-o', esperado]);
  confere(Buffer.compare(readFileSync(path.join(tmp, salvo)), readFileSync(esperado)) === 0, 'os bytes diferem');
  // And it loads back.
  await abreArquivo(path.join(tmp, salvo));
  await pagina.waitForFunction(() => document.querySelector('#Status').textContent.includes('ola.mem (KWARP 16) carregado'), { timeout: 5000 });
});

// Bad input: a clear message, the machine unchanged, the page still answering.
const ruins = [
  ['uma imagem corrompida', 'ruim.mem', Buffer.from([9, 9, 9, 9, 1, 2, 3]), 'incompatível com KWARP 16'],
  ['uma imagem curta demais', 'curta.mem', Buffer.from([3, 75, 49]), 'ERRO'],
  ['um binário como fonte', 'binario.asm', Buffer.from([0x7f, 0x45, 0x4c, 0x46, 0, 0, 0xff, 0xfe]), 'não é um texto'],
];
for (const [nome, arquivo, bytes, texto] of ruins) {
  await caso(`recusa ${nome}`, async () => {
    const antes = await pagina.evaluate(() => window.kwarp16.editor.texto());
    const e0 = await estado();
    const caminho = path.join(tmp, arquivo);
    writeFileSync(caminho, bytes);
    await abreArquivo(caminho);
    await pagina.waitForFunction((t) => document.querySelector('#Status').textContent.includes(t), { timeout: 5000 }, texto);
    const e1 = await estado();
    confere(JSON.stringify(e1.R) === JSON.stringify(e0.R) && e1.ContInstrucoes === e0.ContInstrucoes, 'a máquina mudou');
    confere(await pagina.evaluate(() => window.kwarp16.editor.texto()) === antes, 'o fonte mudou');
    await responde();
  });
}
await caso('recusa um arquivo de 50 MB sem travar', async () => {
  const caminho = path.join(tmp, 'grande.asm');
  const f = openSync(caminho, 'w');
  ftruncateSync(f, 50 * 1024 * 1024);
  closeSync(f);
  await abreArquivo(caminho);
  await pagina.waitForFunction(() => document.querySelector('#Status').textContent.includes('até 2 MB'), { timeout: 10000 });
  await responde();
});
await caso('um link que não decodifica', async () => {
  await pagina.goto(`${servidor.url}#fonte=%%%nao-e-um-fonte`);
  await pagina.waitForSelector('body[data-pronto="true"]', { timeout: 20000 });
  await pagina.waitForFunction(() => document.querySelector('#Status').textContent.includes('O link não traz um fonte'), { timeout: 5000 });
  confere((await pagina.evaluate(() => window.kwarp16.editor.texto())).includes('ola.asm'), 'o exemplo não foi mantido');
  await pagina.goto(`${servidor.url}#fonte=AAAAAAAAAAAA`);
  await pagina.waitForFunction(() => document.querySelector('#Status').textContent.includes('O link não traz um fonte'), { timeout: 5000 });
  await responde();
});
await caso('um link compartilhado traz o fonte de volta', async () => {
  const fonte = '; compartilhado\n        MOV #7, R3\n        HLT\n';
  await defineFonte(fonte);
  await pagina.click('#BtnCompartilhar');
  await pagina.waitForFunction(() => location.hash.length > 20 && !location.hash.includes('AAAAAAAAAAAA'), { timeout: 5000 });
  const url = await pagina.evaluate(() => location.href);
  confere(url.includes('#fonte='), url);
  const outra = await navegador.newPage();
  await outra.goto(url);
  await outra.waitForFunction(() => window.kwarp16 && window.kwarp16.editor.texto().startsWith('; compartilhado'), { timeout: 10000 })
    .catch(async () => { throw new Error(`${await outra.evaluate(() => document.querySelector('#Status').textContent)} ${url}`); });
  confere(await outra.evaluate(() => window.kwarp16.editor.texto()) === fonte, 'o fonte mudou no caminho');
  await outra.close();
});

await caso('nenhum erro de script na página', async () => {
  confere(erros.length === 0, erros.join('; '));
});

if (captura) {
  await pagina.goto(servidor.url);
  await pagina.waitForSelector('body[data-pronto="true"]', { timeout: 20000 });
  await abreExemplo('ola.asm');
  await roda();
  await pagina.screenshot({ path: captura });
  console.log(`captura: ${captura}`);
}
await navegador.close();
servidor.fecha();
rmSync(tmp, { recursive: true, force: true });
if (falhas) {
  console.error(`${falhas} casos falharam`);
  process.exit(1);
}
console.log('a página passou em todos os casos');
