// The page: the front panel of the simulator running in its worker (worker.js). Everything
// the machine, the assembler and the files do is the core's, in the worker; the page shows
// the state the worker sends and sends it the user's commands.
import { criaEditor } from './editor.js';
import { desenhaDisplay, desenhaSeteSegmentos } from './paineis.js';
import { EXEMPLOS } from './exemplos.js';
import { codificaFonte, decodificaFonte } from './compartilha.js';

const $ = (id) => document.getElementById(id);
const worker = new Worker('worker.js');
const envia = (m, t) => worker.postMessage(m, t || []);

// The largest source the page opens, and how much of an image file is read: an image is
// its signature and 65536 bytes, and the reader ignores what follows them.
const MAXIMO_FONTE = 2 * 1024 * 1024;
const BYTES_IMAGEM = 4 + 65536 + 1;

let glifos = null;
let estado = null;
let decimal = true;
let nomeFonte = 'programa.asm';
let enderecoLinha = new Map(); // the first instruction's address of each source line
let linhaEndereco = new Map(); // the source line of each instruction's address
let pedidos = 0;
const esperando = new Map();
let mensagemAte = 0;
let rodandoAntes = false;
let execucoes = 0; // runs ended, for whoever waits for the end of one

function pede(m, t) {
  const pedido = ++pedidos;
  return new Promise((resolve) => {
    esperando.set(pedido, resolve);
    envia({ ...m, pedido }, t);
  });
}

// The status line: a message stays 5 s in bold, as in the desktop program's.
function status(texto, alerta = true) {
  const s = $('Status');
  s.textContent = texto;
  s.classList.toggle('alerta', alerta);
  if (alerta) mensagemAte = performance.now() + 5000;
}

const numero = (v, largura = 0) => {
  const t = decimal ? String(v) : v.toString(16).toUpperCase();
  return largura ? t.padStart(largura, decimal ? ' ' : '0') : t;
};
// A number typed by the user, in the base in force ($ or 0x for hexadecimal in decimal).
function leNumero(texto) {
  const t = texto.trim();
  let v;
  if (/^(\$|0x)[0-9a-f]+$/i.test(t)) v = parseInt(t.replace(/^(\$|0x)/i, ''), 16);
  else if (decimal && /^-?\d+$/.test(t)) v = parseInt(t, 10);
  else if (!decimal && /^[0-9a-f]+$/i.test(t)) v = parseInt(t, 16);
  else return null;
  return v >= -32768 && v <= 65535 ? (v + 65536) % 65536 : null;
}

// The registers as seven-segment readouts, the flags as LEDs.
const NOMES_REG = ['R0', 'R1', 'R2', 'R3', 'R4', 'R5', 'SP', 'PC'];
const lcds = NOMES_REG.map((nome, r) => {
  const rotulo = document.createElement('span');
  rotulo.textContent = nome;
  rotulo.className = 'rotulo';
  const c = document.createElement('canvas');
  c.width = 150; c.height = 36;
  c.style.width = '125px'; c.style.height = '30px';
  c.title = `Alterar ${nome}`;
  c.setAttribute('role', 'img');
  c.addEventListener('click', () => {
    const t = prompt(`Digite o novo valor do ${nome}:`, numero(estado ? estado.R[r] : 0));
    if (t === null) return;
    const v = leNumero(t);
    if (v === null) status(`Valor inválido: ${t}`);
    else envia({ tipo: 'registrador', r, valor: v });
  });
  $('Registradores').append(rotulo, c);
  return c;
});
const leds = ['N', 'Z', 'V', 'C'].map((nome, f) => {
  const l = document.createElement('label');
  const led = document.createElement('span');
  led.className = 'led';
  led.setAttribute('role', 'checkbox');
  led.title = `Flag ${nome}`;
  led.addEventListener('click', () => envia({ tipo: 'flag', f, valor: !led.classList.contains('aceso') }));
  l.append(led, nome);
  $('Flags').append(l);
  return led;
});

function mostraPrograma(programa) {
  const t = $('TabPrograma');
  const pc = estado.R[7];
  const linhas = programa.map((l) => {
    const classes = [l.e === pc ? 'pc' : '', l.e === estado.Breakpoint ? 'bp' : ''].join(' ');
    return `<tr class="${classes}" data-e="${l.e}"><td class="marca">${l.e === pc ? '►' : ''}</td>` +
      `<td class="end">${numero(l.e)}</td><td>${escapa(l.t)}</td></tr>`;
  });
  t.innerHTML = linhas.join('');
}

let dadosAntes = null;
let inicioAntes = -1;
function mostraDados(dados, inicio) {
  const t = $('TabDados');
  if (t.querySelector('input')) return; // a byte being edited
  let h = '';
  for (let l = 0; l < dados.length; l += 8) {
    h += `<tr><td class="end">${numero(inicio + l)}</td>`;
    for (let i = l; i < l + 8 && i < dados.length; ++i) {
      const mudou = inicioAntes === inicio && dadosAntes && dadosAntes[i] !== dados[i];
      h += `<td data-e="${inicio + i}"${mudou ? ' class="mudou"' : ''}>${numero(dados[i])}</td>`;
    }
    h += '</tr>';
  }
  t.innerHTML = h;
  dadosAntes = dados;
  inicioAntes = inicio;
}

function mostraVigias(vigias) {
  const tipos = { 1: 'leitura', 2: 'escrita', 4: 'mudança' };
  $('ListaVigias').innerHTML = vigias.map((v, i) =>
    `<li>${numero(v.inicio)}${v.fim !== v.inicio ? '..' + numero(v.fim) : ''} (${tipos[v.tipo]})` +
    `<button data-i="${i}">Remover</button></li>`).join('');
}

const escapa = (s) => s.replace(/[&<>]/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;' })[c]);

function mostraEstado(m) {
  estado = m.estado;
  decimal = estado.decimal;
  estado.R.forEach((v, r) => desenhaSeteSegmentos(lcds[r], numero(v), decimal ? 5 : 4));
  lcds.forEach((c, r) => c.setAttribute('aria-label', `${NOMES_REG[r]} ${numero(estado.R[r])}`));
  ['N', 'Z', 'V', 'C'].forEach((f, i) => {
    leds[i].classList.toggle('aceso', !!estado[f]);
    leds[i].setAttribute('aria-checked', String(!!estado[f]));
  });
  $('LblRI').textContent = estado.TextoRI;
  $('LblMnem').textContent = estado.TextoMnemonico;
  $('LblInstrucoes').textContent = String(estado.ContInstrucoes % 100000);
  $('LblAcessos').textContent = String(estado.ContAcessos % 100000);
  if (glifos) desenhaDisplay($('Display'), estado.display, glifos);
  $('Display').setAttribute('aria-label', `Display: ${Array.from(estado.display, (c) => (c > 32 && c < 127 ? String.fromCharCode(c) : ' ')).join('')}`);
  mostraPrograma(m.programa);
  mostraDados(m.dados, m.inicioDados);
  mostraVigias(m.vigias);
  if (document.activeElement !== $('EditBreakpoint')) $('EditBreakpoint').value = numero(estado.Breakpoint);
  const rodando = estado.rodando;
  $('BtnRodar').innerHTML = rodando ? 'Parar <kbd>F9</kbd>' : 'Rodar <kbd>F9</kbd>';
  $('BtnRodar').classList.toggle('rodando', rodando);
  $('BtnRodar').title = rodando ? 'Parar (F9)' : 'Rodar (F9)';
  for (const b of ['BtnPasso', 'BtnVoltar', 'BtnMontar']) $(b).disabled = rodando;
  $('BtnVoltar').disabled = rodando || estado.passosGuardados === 0;
  $('ChkHexa').checked = !decimal;
  $('ChkCompat').checked = estado.compatibilidade;
  if (estado.mensagens.length) status(estado.mensagens[estado.mensagens.length - 1]);
  else if (performance.now() > mensagemAte) status(rodando ? 'Rodando...' : 'Pronto.', false);
  editor.marcaLinhaPC(rodando ? null : linhaEndereco.get(estado.R[7]) ?? null);
  editor.marcaBreakpoint(linhaEndereco.get(estado.Breakpoint) ?? null);
  if (rodandoAntes && !rodando) ++execucoes;
  rodandoAntes = rodando;
  document.body.dataset.rodando = String(rodando);
}

worker.onmessage = (e) => {
  const m = e.data;
  switch (m.tipo) {
  case 'pronto':
    glifos = m.glifos;
    $('Referencia').textContent = m.referencia;
    document.body.dataset.pronto = 'true';
    break;
  case 'estado': mostraEstado(m); break;
  case 'tokens': editor.aplicaTokens(m); break;
  case 'falha': status(`O simulador não pôde ser carregado: ${m.texto}`); break;
  default: break;
  }
  if (m.pedido && esperando.has(m.pedido)) {
    esperando.get(m.pedido)(m);
    esperando.delete(m.pedido);
  }
};
worker.onerror = (e) => status(`Erro no simulador: ${e.message}`);

// Montar e carregar: the source assembled in the worker; errors on their lines.
async function monta() {
  const { montagem, ms } = await pede({ tipo: 'monta', nome: nomeFonte, fonte: editor.texto() });
  const erros = [...montagem.erros, ...montagem.avisos.map((a) => ({ ...a, aviso: true }))];
  editor.marcaErros(erros);
  $('ListaErros').innerHTML = erros.map((x) =>
    `<li data-linha="${x.linha}">${x.aviso ? 'aviso' : 'erro'} na linha ${x.linha}, coluna ${x.coluna}: ${escapa(x.mensagem)}</li>`).join('') +
    (montagem.interrompida ? '<li>A montagem parou de procurar erros: há mais.</li>' : '');
  enderecoLinha = new Map();
  linhaEndereco = new Map();
  if (montagem.ok) {
    const l = montagem.linhas;
    for (let i = 0; i < l.length; i += 4) {
      if (!l[i + 3]) continue;
      if (!enderecoLinha.has(l[i + 2])) enderecoLinha.set(l[i + 2], l[i]);
      linhaEndereco.set(l[i], l[i + 2]);
    }
  }
  document.body.dataset.montagemMs = ms.toFixed(1);
  return montagem;
}

const editor = criaEditor({
  pai: $('Editor'),
  texto: EXEMPLOS[0].texto,
  aoMudar: () => {},
  aoClicarLinha: (n) => {
    if (!enderecoLinha.size) { status('Monte o programa (F5) antes de marcar um breakpoint numa linha.'); return; }
    const e = enderecoLinha.get(n);
    if (e === undefined) { status(`A linha ${n} não tem instrução.`); return; }
    envia({ tipo: 'breakpoint', endereco: estado && estado.Breakpoint === e ? 65535 : e });
  },
  pedeTokens: (m) => envia({ tipo: 'tokens', ...m }),
  teclas: [{ key: 'F5', run: () => { monta(); return true; } }],
});

// Commands and their keys.
const rodar = () => envia({ tipo: 'rodar' });
const passo = () => { if (!estado || !estado.rodando) envia({ tipo: 'passo' }); };
const voltar = () => { if (!estado || !estado.rodando) envia({ tipo: 'voltar', n: 1 }); };
$('BtnRodar').onclick = rodar;
$('BtnPasso').onclick = passo;
$('BtnVoltar').onclick = voltar;
$('BtnZerarPC').onclick = () => envia({ tipo: 'zerarPC' });
$('BtnNovo').onclick = () => envia({ tipo: 'novo' });
$('BtnMontar').onclick = () => monta();
$('ChkHexa').onchange = (e) => envia({ tipo: 'base', decimal: !e.target.checked });
$('ChkCompat').onchange = (e) => envia({ tipo: 'compat', ligado: e.target.checked });
$('ChkHistorico').onchange = (e) => envia({ tipo: 'historico', ligado: e.target.checked });
document.addEventListener('keydown', (e) => {
  if (e.key === 'F9') { e.preventDefault(); rodar(); }
  else if (e.key === 'F8' && e.shiftKey) { e.preventDefault(); voltar(); }
  else if (e.key === 'F8') { e.preventDefault(); passo(); }
  else if (e.key === 'F5') { e.preventDefault(); monta(); }
  else if (e.key === 'F1') { e.preventDefault(); $('PnlReferencia').open = true; $('PnlReferencia').scrollIntoView(); }
});

// The keyboard area types into the simulated keyboard.
$('Teclado').addEventListener('keydown', (e) => {
  if (e.ctrlKey || e.altKey || e.metaKey || /^F\d+$/.test(e.key)) return;
  let t = null;
  if (e.key.length === 1) t = e.key;
  else if (e.key === 'Enter') t = '\r';
  else if (e.key === 'Backspace') t = '\b';
  else if (e.key === 'Escape') t = '\x1b';
  else if (e.key === 'Tab') t = '\t';
  if (t === null) return;
  e.preventDefault();
  if (!estado || !estado.rodando) { status('O teclado só recebe caracteres com o programa rodando (F9).'); return; }
  envia({ tipo: 'tecla', texto: t });
});
$('Teclado').addEventListener('paste', (e) => {
  e.preventDefault();
  if (estado && estado.rodando) envia({ tipo: 'tecla', texto: e.clipboardData.getData('text').replace(/\r?\n/g, '\r') });
});

// The program view: a click on an address sets (or clears) the breakpoint there.
$('TabPrograma').addEventListener('click', (e) => {
  const td = e.target.closest('td.end');
  if (!td) return;
  const a = Number(td.parentElement.dataset.e);
  envia({ tipo: 'breakpoint', endereco: estado && estado.Breakpoint === a ? 65535 : a });
});
$('EditBreakpoint').addEventListener('change', (e) => {
  const v = leNumero(e.target.value);
  if (v === null) status(`Endereço inválido: ${e.target.value}`);
  else envia({ tipo: 'breakpoint', endereco: v });
});
$('EditIrPrograma').addEventListener('change', (e) => {
  const v = leNumero(e.target.value);
  if (v === null) status(`Endereço inválido: ${e.target.value}`);
  else envia({ tipo: 'vistas', vistas: { programa: v, fixo: true } });
});
$('EditDados').addEventListener('change', (e) => {
  const v = leNumero(e.target.value);
  if (v === null) status(`Endereço inválido: ${e.target.value}`);
  else envia({ tipo: 'vistas', vistas: { dados: v } });
});
$('TabDados').addEventListener('click', (e) => {
  const td = e.target.closest('td[data-e]');
  if (!td || td.querySelector('input')) return;
  const endereco = Number(td.dataset.e);
  const campo = document.createElement('input');
  campo.value = td.textContent;
  td.textContent = '';
  td.append(campo);
  campo.focus();
  campo.select();
  const fecha = (grava) => {
    const v = leNumero(campo.value);
    campo.remove();
    if (grava && v !== null && v < 256) envia({ tipo: 'memoria', endereco, valor: v });
    else if (grava) status(`Valor inválido para um byte: ${campo.value}`);
    else envia({ tipo: 'vistas', vistas: {} });
  };
  campo.addEventListener('keydown', (k) => {
    if (k.key === 'Enter') fecha(true);
    else if (k.key === 'Escape') fecha(false);
  });
  campo.addEventListener('blur', () => campo.isConnected && fecha(false));
});
$('BtnVigia').onclick = () => {
  const inicio = leNumero($('EditVigiaInicio').value);
  const fim = $('EditVigiaFim').value.trim() ? leNumero($('EditVigiaFim').value) : inicio;
  if (inicio === null || fim === null || fim < inicio) { status('Faixa de endereços inválida para o watchpoint.'); return; }
  envia({ tipo: 'vigia', inicio, fim, vigia: Number($('SelVigiaTipo').value) });
};
$('ListaVigias').addEventListener('click', (e) => {
  const b = e.target.closest('button[data-i]');
  if (b) envia({ tipo: 'tiraVigia', indice: Number(b.dataset.i) });
});
$('ListaErros').addEventListener('click', (e) => {
  const li = e.target.closest('li[data-linha]');
  if (li) editor.vaiParaLinha(Number(li.dataset.linha));
});

// The examples built in.
for (const [i, ex] of EXEMPLOS.entries()) {
  const o = document.createElement('option');
  o.value = String(i);
  o.textContent = ex.nome;
  $('SelExemplo').append(o);
}
$('SelExemplo').onchange = async (e) => {
  if (e.target.value === '') return;
  const ex = EXEMPLOS[Number(e.target.value)];
  nomeFonte = ex.nome;
  editor.defineTexto(ex.texto);
  e.target.value = '';
  await monta();
};

// Files from the user's disk: an image (by its name or its signature, as the core decides
// from the bytes it is given) is loaded into memory; any other file is a source for the
// editor, if it is text.
function baixa(bytes, nome, tipo) {
  const url = URL.createObjectURL(new Blob([bytes], { type: tipo }));
  const a = document.createElement('a');
  a.href = url;
  a.download = nome;
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 1000);
}
$('BtnAbrir').onclick = () => $('ArqAbrir').click();
$('ArqAbrir').onchange = async (e) => {
  const arquivo = e.target.files[0];
  e.target.value = '';
  if (arquivo) await abreArquivo(arquivo);
};
async function abreArquivo(arquivo) {
  const inicio = new Uint8Array(await arquivo.slice(0, 4).arrayBuffer());
  const { imagem } = await pede({ tipo: 'ehImagem', nome: arquivo.name, bytes: inicio });
  if (imagem) {
    const bytes = new Uint8Array(await arquivo.slice(0, BYTES_IMAGEM).arrayBuffer());
    const { resultado } = await pede({ tipo: 'carregaImagem', nome: arquivo.name, bytes }, [bytes.buffer]);
    if (resultado === 'completo' || resultado === 'versao-antiga') {
      enderecoLinha = new Map();
      linhaEndereco = new Map();
      editor.marcaErros([]);
    }
    return;
  }
  if (arquivo.size > MAXIMO_FONTE) {
    status(`O arquivo ${arquivo.name} tem ${(arquivo.size / 1048576).toFixed(1)} MB: um fonte pode ter até 2 MB. Nada foi aberto.`);
    return;
  }
  const bytes = new Uint8Array(await arquivo.arrayBuffer());
  let texto;
  try {
    if (bytes.includes(0)) throw new Error('nul');
    texto = new TextDecoder('utf-8', { fatal: true }).decode(bytes);
  } catch {
    status(`O arquivo ${arquivo.name} não é um texto (UTF-8): não parece um fonte nem uma imagem de memória. Nada foi aberto.`);
    return;
  }
  nomeFonte = arquivo.name;
  editor.defineTexto(texto);
  status(`Fonte ${arquivo.name} aberto: Montar e carregar (F5) o põe na memória.`);
}
$('BtnSalvarFonte').onclick = () => baixa(editor.texto(), /\.(asm|s)$/i.test(nomeFonte) ? nomeFonte : `${nomeFonte}.asm`, 'text/plain');
$('BtnSalvarMemoria').onclick = async () => {
  const { bytes } = await pede({ tipo: 'salvaImagem' });
  baixa(bytes, nomeFonte.replace(/\.(asm|s|txt)$/i, '') + '.mem', 'application/x-kwarp16-memory');
  status('Memória salva.');
};

// A program shared as a link: the source, compressed, in the fragment of the URL.
$('BtnCompartilhar').onclick = async () => {
  const link = `${location.origin}${location.pathname}#fonte=${await codificaFonte(editor.texto())}`;
  history.replaceState(null, '', link);
  try {
    await navigator.clipboard.writeText(link);
    status('Link copiado: ele leva o fonte inteiro (nada sai do navegador).');
  } catch {
    status('O link com o fonte está na barra de endereços.');
  }
};
async function abreFragmento() {
  const m = /^#fonte=(.*)$/.exec(location.hash);
  if (!m) return false;
  try {
    const texto = await decodificaFonte(m[1], MAXIMO_FONTE);
    nomeFonte = 'compartilhado.asm';
    editor.defineTexto(texto);
    return true;
  } catch (erro) {
    status(`O link não traz um fonte legível (${erro.message}); o exemplo foi mantido.`);
    return false;
  }
}

window.addEventListener('hashchange', async () => { if (await abreFragmento()) await monta(); });
(async () => {
  await abreFragmento();
  await monta();
})();
window.kwarp16 = { editor, monta, estado: () => estado, execucoes: () => execucoes };
