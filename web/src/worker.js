// The simulator's worker: the core (WebAssembly) and the run loop, off the page's thread.
// A run goes in slices of a few milliseconds; between them the worker reads the page's
// commands (Parar, typed keys) and, at display rate, sends it the machine's state.
/* global CriaKwarp16 */
importScripts('kwarp16.js');

const FATIA_MS = 8; // one slice of a run
const QUADRO_MS = 33; // the state sent to the page at most this often during a run

let K = null;
let sim = null;
let vistas = { programa: 0, linhasPrograma: 24, dados: 0, bytesDados: 256 };
let ultimoQuadro = 0;
let rodando = false;
let montagem = null;
const fila = [];

// The next slice right after the pending messages: a MessageChannel task is not throttled
// the way nested timers are.
const canal = new MessageChannel();
canal.port1.onmessage = () => proximaFatia();
const agenda = () => canal.port2.postMessage(0);

function envia(msg, transferir = []) {
  postMessage(msg, transferir);
}

// What the page shows: the machine's state, the program rows from the view's first address
// (moved to keep the PC in sight), the data rows, the watchpoints.
function enviaEstado() {
  const estado = sim.estado();
  const pc = estado.R[7];
  const { linhasPrograma } = vistas;
  let programa = sim.desmonta(vistas.programa, linhasPrograma);
  const ultimo = programa[programa.length - 1];
  if (pc < vistas.programa || (ultimo && pc > ultimo.e && !vistas.fixo)) {
    vistas.programa = Math.max(0, pc - 4);
    programa = sim.desmonta(vistas.programa, linhasPrograma);
  }
  const memoria = sim.memoria();
  const dados = memoria.slice(vistas.dados, Math.min(65536, vistas.dados + vistas.bytesDados));
  const io = memoria.slice(65496, 65536);
  envia({ tipo: 'estado', estado, programa, dados, inicioDados: vistas.dados, io, vigias: sim.vigias() });
  ultimoQuadro = performance.now();
}

function proximaFatia() {
  if (!rodando) return;
  if (fila.length) {
    // Commands that came in during the run first.
    while (fila.length) comando(fila.shift());
    if (!rodando) return;
  }
  const continua = sim.fatia(4e9, FATIA_MS);
  if (!continua) {
    rodando = false;
    enviaEstado();
    return;
  }
  if (performance.now() - ultimoQuadro >= QUADRO_MS) enviaEstado();
  agenda();
}

function comando(m) {
  switch (m.tipo) {
  case 'rodar':
    if (rodando) {
      sim.para();
      rodando = false;
    } else {
      sim.inicia();
      rodando = true;
      agenda();
    }
    break;
  case 'parar':
    if (rodando) {
      sim.para();
      rodando = false;
    }
    break;
  case 'passo': if (!rodando) sim.passo(); break;
  case 'voltar': if (!rodando) sim.voltaPassos(m.n || 1); break;
  case 'zerarPC': sim.zeraPC(); break;
  case 'novo': sim.reinicia(); rodando = false; break;
  case 'tecla': if (rodando) sim.digita(m.texto); break;
  case 'breakpoint': sim.defineBreakpoint(m.endereco); break;
  case 'registrador': sim.defineRegistrador(m.r, m.valor); break;
  case 'flag': sim.defineFlag(m.f, m.valor); break;
  case 'memoria': sim.escreveMemoria(m.endereco, m.valor); break;
  case 'base': sim.defineBase(m.decimal); break;
  case 'compat': sim.defineCompatibilidade(m.ligado); break;
  case 'historico': sim.defineHistorico(m.ligado); break;
  case 'vigia': sim.adicionaVigia(m.inicio, m.fim, m.vigia); break;
  case 'tiraVigia': sim.removeVigia(m.indice); break;
  case 'vistas': Object.assign(vistas, m.vistas); break;
  case 'monta': {
    rodando = false;
    const t0 = performance.now();
    montagem = sim.montaFonte(m.nome, m.fonte);
    // Loaded, the program starts from its first byte: Zerar PC, then the PC there.
    if (montagem.ok) {
      sim.zeraPC();
      if (montagem.primeiroEndereco > 0) sim.defineRegistrador(7, montagem.primeiroEndereco);
    }
    envia({ tipo: 'montagem', montagem, ms: performance.now() - t0, pedido: m.pedido });
    break;
  }
  case 'tokens': {
    const linhas = m.linhas.map((l) => K.tokensLinha(l));
    envia({ tipo: 'tokens', inicio: m.inicio, linhas, versao: m.versao });
    return;
  }
  case 'carregaImagem': {
    rodando = false;
    const resultado = sim.carregaImagem(m.nome, m.bytes);
    envia({ tipo: 'carga', resultado, pedido: m.pedido });
    break;
  }
  case 'ehImagem':
    envia({ tipo: 'ehImagem', imagem: sim.ehImagem(m.nome, m.bytes), pedido: m.pedido });
    return;
  case 'salvaImagem': {
    const bytes = sim.imagemMemoria();
    envia({ tipo: 'imagem', bytes, pedido: m.pedido }, [bytes.buffer]);
    return;
  }
  default: return;
  }
  if (!rodando || m.tipo === 'rodar') enviaEstado();
}

onmessage = (e) => {
  if (!sim) {
    fila.push(e.data);
    return;
  }
  if (rodando && e.data.tipo !== 'parar' && e.data.tipo !== 'rodar' && e.data.tipo !== 'tecla') {
    fila.push(e.data);
    return;
  }
  comando(e.data);
};

CriaKwarp16().then((modulo) => {
  K = modulo;
  sim = new K.Simulador();
  envia({ tipo: 'pronto', glifos: K.glifos(), referencia: K.referencia() });
  enviaEstado();
  while (fila.length) comando(fila.shift());
}).catch((erro) => envia({ tipo: 'falha', texto: String(erro) }));
