// The same core, the same answers: random programs run by the native runner (kwarp16-cli run)
// and by the WebAssembly module (cut into slices of random lengths, as the page's worker
// runs them), with characters typed and timer ticks at instruction counts, in both modes; the
// whole machine compared. Then the assembler and the image reader on a corpus.
//
//   node diferencial.mjs PASTA_DO_SITE KWARP16_CLI [PROGRAMAS]
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, writeFileSync, readdirSync, statSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { carregaNucleo } from './nucleo.mjs';

const [pastaSite, cli, quantos = '300'] = process.argv.slice(2);
if (!pastaSite || !cli) {
  console.error('uso: node diferencial.mjs PASTA_DO_SITE KWARP16_CLI [PROGRAMAS]');
  process.exit(2);
}
const raiz = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const K = await carregaNucleo(pastaSite);
const tmp = mkdtempSync(path.join(tmpdir(), 'kwarp16-dif-'));
let falhas = 0;
const falha = (o, ...t) => { ++falhas; console.error(`FALHA ${o}:`, ...t); };

// A small fixed-seed generator: every run of the test makes the same programs.
let semente = 0x2545F491;
const aleatorio = (n) => {
  semente ^= semente << 13; semente >>>= 0;
  semente ^= semente >>> 17;
  semente ^= semente << 5; semente >>>= 0;
  return semente % n;
};
const escolhe = (a) => a[aleatorio(a.length)];

const reg = () => `R${aleatorio(6)}`;
const dado = () => String(700 + 2 * aleatorio(40));
const es = () => escolhe(['65496', '65497', '65498', '65499', String(65500 + aleatorio(36))]);
const operando = () => escolhe([
  reg, reg, () => `#${aleatorio(65536)}`, () => `#${aleatorio(8)}`, dado, es,
  () => `(${reg()})`, () => `(${reg()})+`, () => `-(${reg()})`, () => `${aleatorio(64)}(${reg()})`,
])();
const destino = () => escolhe([reg, reg, dado, es, () => `(${reg()})`, () => `${aleatorio(64)}(${reg()})`])();
const instrucao = (rotulos) => {
  const r = aleatorio(100);
  if (r < 40) return `${escolhe(['MOV', 'ADD', 'SUB', 'CMP', 'AND', 'OR'])} ${operando()}, ${destino()}`;
  if (r < 65) return `${escolhe(['CLR', 'NOT', 'INC', 'DEC', 'NEG', 'TST', 'ROR', 'ROL', 'ASR', 'ASL', 'ADC', 'SBC'])} ${destino()}`;
  if (r < 85) return `${escolhe(['BR', 'BNE', 'BEQ', 'BPL', 'BMI', 'BVC', 'BVS', 'BCC', 'BCS', 'BGE', 'BLT', 'BGT', 'BLE', 'BHI', 'BLS'])} ${escolhe(rotulos)}`;
  if (r < 90) return `SOB ${reg()}, ${rotulos[0]}`;
  if (r < 94) return `JSR PC, rotina`;
  if (r < 96) return 'HLT';
  return escolhe(['NOP', 'SCC', 'CCC']);
};

// A program: a stack, an interrupt handler for the keyboard and the timer (normal mode), a
// body of random instructions in a loop, a subroutine, and random bytes after it all.
function programa(compat) {
  const n = 4 + aleatorio(20);
  const rotulos = Array.from({ length: n }, (_, i) => `l${i}`);
  const linhas = ['        MOV #pilha, SP'];
  if (!compat) {
    linhas.push('        MOV #trata, 65470');
    linhas.push(`        MOV #${escolhe(['$83', '$82', '$81', '$80', '$03'])}, 65497`);
  }
  for (let i = 0; i < n; ++i) linhas.push(`l${i}:     ${instrucao(rotulos)}`);
  linhas.push(`        ${escolhe(['BR l0', 'BNE l0', 'HLT', 'BR l1'])}`);
  linhas.push('rotina: INC R5');
  linhas.push(`        ${instrucao(rotulos)}`);
  linhas.push('        RTS PC');
  if (!compat) {
    linhas.push('trata:  MOV 65499, 65500');
    linhas.push(`        ${escolhe(['CLR 65498', 'AND #$FC, 65496', 'CLR 65496', 'NOP'])}`);
    linhas.push(`        ${escolhe(['AND #$FD, 65496', 'INC 702', 'NOP'])}`);
    linhas.push('        RTI');
  }
  const bytes = Array.from({ length: 8 + aleatorio(40) }, () => aleatorio(256));
  linhas.push(`        .byte ${bytes.join(', ')}`);
  linhas.push('        .org 1000');
  linhas.push('pilha:');
  return linhas.join('\n') + '\n';
}

const sim = new K.Simulador();
const campos = ['R', 'N', 'Z', 'V', 'C', 'Breakpoint', 'ContAcessos', 'ContInstrucoes', 'TextoRI',
  'TextoMnemonico', 'TratandoInterrupcao', 'ContTotalInstrucoes', 'ContInstrucoesTratamento',
  'ContAtendimentos', 'ContRTI', 'ContPedidosTeclado', 'ContIPSTecladoLigado',
  'ContIPSTecladoDesligado', 'ContPedidosTimer', 'ContIPSTimerLigado', 'ContIPSTimerDesligado'];
const motivos = { hlt: 'hlt', breakpoint: 'breakpoint', limit: 'limit' };

const total = Number(quantos);
let instrucoes = 0;
for (let p = 0; p < total; ++p) {
  const compat = p % 4 === 3;
  const fonte = programa(compat);
  const entrada = Array.from({ length: aleatorio(6) }, () => escolhe(['a', 'Z', '1', ' ', 'ç', '€', '\r'])).join('');
  const timer = 50 + aleatorio(3000);
  const limite = 200 + aleatorio(20000);
  const historico = aleatorio(2) === 0; // the debugging loop or the fast loop

  sim.reinicia();
  sim.defineCompatibilidade(compat);
  const montagem = sim.montaFonte('p.asm', fonte);
  if (!montagem.ok) { falha(`programa ${p}`, 'não montou:', JSON.stringify(montagem.erros[0]), '\n' + fonte); continue; }
  const imagem = sim.imagemMemoria();
  const arqImagem = path.join(tmp, 'p.mem');
  writeFileSync(arqImagem, imagem);

  sim.defineHistorico(historico);
  sim.defineTimerInstrucoes(timer);
  sim.defineLimite(limite);
  sim.digita(entrada);
  sim.estado();
  sim.inicia();
  while (sim.fatia(1 + aleatorio(aleatorio(2) ? 50 : 5000), 0)) {}
  const web = sim.estado();
  const memWeb = sim.imagemMemoria();

  const args = ['run', arqImagem, '--json', '--timer-instructions', String(timer),
    '--max-instructions', String(limite), '--save', path.join(tmp, 'n.mem')];
  if (entrada) args.push('--input', entrada);
  if (compat) args.push('--compat');
  let saida;
  try {
    saida = execFileSync(cli, args, { encoding: 'utf8' });
  } catch (e) {
    saida = e.stdout; // status 3: the limit
  }
  const nativo = JSON.parse(saida);
  const memNativo = readFileSync(path.join(tmp, 'n.mem'));
  instrucoes += nativo.ContInstrucoes;

  const dif = campos.filter((c) => JSON.stringify(nativo[c]) !== JSON.stringify(web[c]));
  if (motivos[nativo.stop] !== web.motivo) dif.push(`stop ${nativo.stop}/${web.motivo}`);
  // The runner's first message is its load of the image.
  if (JSON.stringify(nativo.messages.slice(1)) !== JSON.stringify(web.mensagens))
    dif.push(`mensagens ${JSON.stringify(nativo.messages.slice(1))} / ${JSON.stringify(web.mensagens)}`);
  const mw = Buffer.from(memWeb);
  if (Buffer.compare(memNativo, mw) !== 0)
    dif.push(`memória (primeira diferença em ${memNativo.findIndex((b, i) => b !== mw[i]) - 4}: ${memNativo.findIndex((b, i) => b !== mw[i]) >= 0 ? memNativo[memNativo.findIndex((b, i) => b !== mw[i])] + '/' + mw[memNativo.findIndex((b, i) => b !== mw[i])] : ''})`);
  if (dif.length) falha(`programa ${p}`, dif.join(', '), JSON.stringify({ entrada, timer, limite, compat, historico }), '\n' + fonte);
}
sim.defineHistorico(true);
sim.defineTimerInstrucoes(0);
sim.defineLimite(0);
console.log(`${total} programas, ${instrucoes} instruções comparadas`);

// The assembler: every source of the examples and sources with errors, in both modes.
const fontes = [];
const junta = (pasta) => {
  for (const nome of readdirSync(pasta)) {
    const p = path.join(pasta, nome);
    if (statSync(p).isDirectory()) junta(p);
    else if (/\.(asm|s)$/.test(nome)) fontes.push([p, readFileSync(p, 'utf8')]);
  }
};
junta(path.join(raiz, 'examples'));
const errados = [
  'MOV #5, R0\nFOO R1\nADD 3\n', 'x: .byte 300\nx: HLT\n', 'BR longe\n.org 2000\nlonge: HLT\n',
  'MOV #"ab", R0\n', '\u0000\u0001\u00ff\ufffdMOV\n', 'JSR escreve\nRTS\n', 'RTI\n', '.org 70000\n',
  'MOV #1, #2\n', 'CLR (R8)\n', 'a = b\nb = a\n', '"sem fim\n', `${'x'.repeat(5000)}: HLT\n`,
];
errados.forEach((t, i) => fontes.push([`erro${i}.asm`, t]));
for (const [nome, texto] of fontes) {
  for (const compat of [false, true]) {
    const arq = path.join(tmp, 'f.asm');
    writeFileSync(arq, texto);
    let nativo;
    try {
      nativo = JSON.parse(execFileSync(cli, ['run', arq, '--json', '--max-instructions', '0',
        ...(compat ? ['--compat'] : []), '--save', path.join(tmp, 'f.mem')], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] }));
    } catch (e) {
      nativo = JSON.parse(e.stdout);
    }
    sim.reinicia();
    sim.defineCompatibilidade(compat);
    const web = sim.montaFonte('f.asm', texto);
    const erros = (l) => JSON.stringify((l || []).map((e) => [e.line ?? e.linha, e.column ?? e.coluna, e.message ?? e.mensagem]));
    const o = `${path.basename(nome)}${compat ? ' (compat)' : ''}`;
    if (nativo.stop === 'assembly') {
      if (web.ok) falha(o, 'montou na web e não no nativo');
      if (erros(nativo.errors) !== erros(web.erros)) falha(o, 'erros diferem', erros(nativo.errors), erros(web.erros));
      if (nativo.truncated !== web.interrompida) falha(o, 'truncated difere');
    } else {
      if (!web.ok) { falha(o, 'montou no nativo e não na web', erros(web.erros)); continue; }
      if (erros(nativo.warnings) !== erros(web.avisos)) falha(o, 'avisos diferem');
      if (Buffer.compare(readFileSync(path.join(tmp, 'f.mem')), Buffer.from(sim.imagemMemoria())) !== 0)
        falha(o, 'imagem difere');
    }
  }
}
console.log(`${fontes.length} fontes montadas nos dois modos`);

// The image reader: whole images, short and long ones, one byte short (an old version), a
// wrong signature, an empty file, random bytes.
const cheia = Uint8Array.from({ length: 65540 }, (_, i) => (i < 4 ? [3, 75, 49, 54][i] : aleatorio(256)));
const imagens = [
  ['inteira', cheia], ['longa', Uint8Array.from([...cheia, 1, 2, 3])], ['um-a-menos', cheia.slice(0, 65539)],
  ['curta', cheia.slice(0, 100)], ['so-assinatura', cheia.slice(0, 4)], ['vazia', new Uint8Array(0)],
  ['tres-bytes', cheia.slice(0, 3)], ['assinatura-errada', Uint8Array.from([3, 75, 49, 55, ...cheia.slice(4, 200)])],
  ['aleatoria', Uint8Array.from({ length: 5000 }, () => aleatorio(256))],
];
for (const [nome, bytes] of imagens) {
  const arq = path.join(tmp, `${nome}.mem`);
  writeFileSync(arq, bytes);
  let nativo = null, codigo = 0;
  let erro = '';
  try {
    nativo = JSON.parse(execFileSync(cli, ['run', arq, '--json', '--max-instructions', '0', '--save', path.join(tmp, 'i.mem')], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] }));
  } catch (e) {
    if (e.status === 3) nativo = JSON.parse(e.stdout); // the limit of 0 instructions
    else {
      codigo = e.status;
      erro = e.stderr.trim();
    }
  }
  sim.reinicia();
  for (let a = 0; a < 65536; a += 97) sim.escreveMemoria(a, 0x5a); // memory a failed load must keep
  const antes = Buffer.from(sim.imagemMemoria());
  sim.estado(); // the messages so far
  const resultado = sim.carregaImagem(`${nome}.mem`, bytes);
  const web = sim.estado();
  const depois = Buffer.from(sim.imagemMemoria());
  if (codigo === 0) {
    if (JSON.stringify(nativo.messages.slice(0, -1)) !== JSON.stringify(web.mensagens)) falha(nome, 'mensagens', nativo.messages, web.mensagens);
    const salva = readFileSync(path.join(tmp, 'i.mem'));
    // The runner starts from a zeroed memory; the page from the one it had: compare what
    // the image brought.
    const lidos = Math.min(65536, Math.max(0, bytes.length - 4));
    if (Buffer.compare(salva.subarray(4, 4 + lidos), depois.subarray(4, 4 + lidos)) !== 0) falha(nome, 'memória difere');
  } else {
    if (!['falha', 'assinatura', 'curto'].includes(resultado)) falha(nome, 'o nativo recusou, a web aceitou:', resultado);
    const texto = web.mensagens.join(' ');
    if (!erro.includes(texto.replace(/^ERRO: (Erro|Não)/, '$1'))) falha(nome, 'mensagem difere:', erro, '/', texto);
    if (resultado !== 'curto' && Buffer.compare(antes, depois) !== 0) falha(nome, 'a memória mudou numa carga recusada');
  }
}
console.log(`${imagens.length} imagens lidas`);
rmSync(tmp, { recursive: true, force: true });
if (falhas) {
  console.error(`${falhas} falhas`);
  process.exit(1);
}
console.log('o núcleo na web dá as mesmas respostas que o nativo');
