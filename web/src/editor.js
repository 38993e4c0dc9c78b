// The source editor (CodeMirror 6): line numbers, colors from the core's own tokenizer (asked
// of the worker for the lines in view), the assembler's errors on their lines, the line of
// the PC, and the breakpoint set by a click on a line's gutter.
import { EditorState, StateField, StateEffect, RangeSetBuilder } from '@codemirror/state';
import { EditorView, keymap, lineNumbers, gutter, GutterMarker, Decoration, WidgetType,
  highlightActiveLineGutter, drawSelection } from '@codemirror/view';
import { defaultKeymap, history, historyKeymap, indentWithTab } from '@codemirror/commands';
import { searchKeymap, highlightSelectionMatches } from '@codemirror/search';

// The token kinds of the core's tokenizer (TokensLinha in the binding), by number.
const CLASSES = ['', 'tk-rotulo', 'tk-mnemonico', 'tk-registrador', 'tk-numero', 'tk-texto',
  'tk-diretiva', '', 'tk-comentario', 'tk-erro'];
const marcas = CLASSES.map((c) => (c ? Decoration.mark({ class: c }) : null));

const poeCores = StateEffect.define();
const poeErros = StateEffect.define();
const poePC = StateEffect.define();
const poeBreakpoint = StateEffect.define();

// A column counted in characters (1-based) as an offset in the line's UTF-16 text.
function deslocamento(texto, coluna) {
  if (/^[\x00-\x7f]*$/.test(texto)) return coluna - 1;
  let i = 0;
  for (let c = 1; c < coluna && i < texto.length; ++c) i += texto.codePointAt(i) > 0xffff ? 2 : 1;
  return i;
}

const campoCores = StateField.define({
  create: () => Decoration.none,
  update(cores, tr) {
    cores = cores.map(tr.changes);
    for (const e of tr.effects) {
      if (!e.is(poeCores)) continue;
      const { inicio, linhas } = e.value;
      const doc = tr.state.doc;
      const fim = Math.min(doc.lines, inicio + linhas.length - 1);
      if (inicio > doc.lines) continue;
      const de = doc.line(inicio).from;
      const ate = doc.line(fim).to;
      const novas = [];
      linhas.forEach((triplas, k) => {
        const n = inicio + k;
        if (n > doc.lines) return;
        const linha = doc.line(n);
        for (let i = 0; i < triplas.length; i += 3) {
          const m = marcas[triplas[i + 2]];
          if (!m) continue;
          const a = linha.from + deslocamento(linha.text, triplas[i]);
          const b = Math.min(linha.to, linha.from + deslocamento(linha.text, triplas[i] + triplas[i + 1]));
          if (b > a) novas.push(m.range(a, b));
        }
      });
      cores = cores.update({ filter: (a, b) => b < de || a > ate, add: novas, sort: true });
    }
    return cores;
  },
  provide: (f) => EditorView.decorations.from(f),
});

class MensagemErro extends WidgetType {
  constructor(texto, aviso) { super(); this.texto = texto; this.aviso = aviso; }
  eq(o) { return o.texto === this.texto && o.aviso === this.aviso; }
  toDOM() {
    const d = document.createElement('div');
    d.className = `cm-msg-erro${this.aviso ? ' cm-aviso' : ''}`;
    d.textContent = this.texto;
    return d;
  }
}

const campoErros = StateField.define({
  create: () => Decoration.none,
  update(erros, tr) {
    erros = erros.map(tr.changes);
    for (const e of tr.effects) {
      if (!e.is(poeErros)) continue;
      const doc = tr.state.doc;
      const porLinha = new Map();
      for (const x of e.value) {
        if (x.linha < 1 || x.linha > doc.lines) continue;
        if (!porLinha.has(x.linha)) porLinha.set(x.linha, []);
        porLinha.get(x.linha).push(x);
      }
      const b = new RangeSetBuilder();
      for (const n of [...porLinha.keys()].sort((a, c) => a - c)) {
        const linha = doc.line(n);
        const lista = porLinha.get(n);
        b.add(linha.from, linha.from, Decoration.line({ class: lista.some((x) => !x.aviso) ? 'cm-linha-erro' : '' }));
        const texto = lista.map((x) => `${x.aviso ? 'aviso' : 'erro'} (coluna ${x.coluna}): ${x.mensagem}`).join('\n');
        b.add(linha.to, linha.to, Decoration.widget({ widget: new MensagemErro(texto, lista.every((x) => x.aviso)), block: true, side: 1 }));
      }
      erros = b.finish();
    }
    return erros;
  },
  provide: (f) => EditorView.decorations.from(f),
});

const linhaPC = Decoration.line({ class: 'cm-linha-pc' });
const campoPC = StateField.define({
  create: () => Decoration.none,
  update(pc, tr) {
    pc = pc.map(tr.changes);
    for (const e of tr.effects) {
      if (!e.is(poePC)) continue;
      const n = e.value;
      pc = n && n <= tr.state.doc.lines ? Decoration.set([linhaPC.range(tr.state.doc.line(n).from)]) : Decoration.none;
    }
    return pc;
  },
  provide: (f) => EditorView.decorations.from(f),
});

class MarcaBreakpoint extends GutterMarker {
  toDOM() {
    const s = document.createElement('span');
    s.className = 'cm-bp';
    s.textContent = '●';
    return s;
  }
}
const marcaBreakpoint = new MarcaBreakpoint();
const campoBreakpoint = StateField.define({
  create: () => null,
  update(linha, tr) {
    for (const e of tr.effects) if (e.is(poeBreakpoint)) linha = e.value;
    return linha;
  },
});

export function criaEditor({ pai, texto, aoMudar, aoClicarLinha, pedeTokens, teclas }) {
  let versao = 0;
  let espera = null;
  // The lines in view (and a margin around them) sent to the worker to be tokenized.
  const pede = (view) => {
    clearTimeout(espera);
    espera = setTimeout(() => {
      const doc = view.state.doc;
      const { from, to } = view.viewport;
      const inicio = Math.max(1, doc.lineAt(from).number - 50);
      const fim = Math.min(doc.lines, doc.lineAt(to).number + 50);
      const linhas = [];
      for (let n = inicio; n <= fim; ++n) linhas.push(doc.line(n).text);
      pedeTokens({ inicio, linhas, versao });
    }, 15);
  };
  const gutterBreakpoint = gutter({
    class: 'cm-bp-gutter',
    lineMarker(view, bloco) {
      const n = view.state.field(campoBreakpoint);
      return n && view.state.doc.lineAt(bloco.from).number === n ? marcaBreakpoint : null;
    },
    lineMarkerChange: (u) => u.transactions.some((t) => t.effects.some((e) => e.is(poeBreakpoint))),
    domEventHandlers: {
      mousedown(view, bloco) {
        aoClicarLinha(view.state.doc.lineAt(bloco.from).number);
        return true;
      },
    },
  });
  const view = new EditorView({
    parent: pai,
    state: EditorState.create({
      doc: texto,
      extensions: [
        gutterBreakpoint, lineNumbers(), highlightActiveLineGutter(), history(), drawSelection(),
        highlightSelectionMatches(), campoCores, campoErros, campoPC, campoBreakpoint,
        keymap.of([...teclas, ...defaultKeymap, ...historyKeymap, ...searchKeymap, indentWithTab]),
        EditorView.updateListener.of((u) => {
          if (u.docChanged) { ++versao; aoMudar(); }
          if (u.docChanged || u.viewportChanged) pede(u.view);
        }),
      ],
    }),
  });
  pede(view);
  return {
    view,
    texto: () => view.state.doc.toString(),
    linhas: () => view.state.doc.lines,
    defineTexto(t) {
      view.dispatch({ changes: { from: 0, to: view.state.doc.length, insert: t },
        effects: [poeErros.of([]), poePC.of(null), poeBreakpoint.of(null)] });
    },
    aplicaTokens(m) {
      if (m.versao === versao) view.dispatch({ effects: poeCores.of(m) });
    },
    marcaErros(lista) { view.dispatch({ effects: poeErros.of(lista) }); },
    marcaLinhaPC(n) {
      if (n === view.state.field(campoPC).size) return;
      const efeitos = [poePC.of(n)];
      const d = { effects: efeitos };
      if (n && n <= view.state.doc.lines) d.effects.push(EditorView.scrollIntoView(view.state.doc.line(n).from, { y: 'nearest' }));
      view.dispatch(d);
    },
    marcaBreakpoint(n) { view.dispatch({ effects: poeBreakpoint.of(n) }); },
    vaiParaLinha(n) {
      if (n < 1 || n > view.state.doc.lines) return;
      const l = view.state.doc.line(n);
      view.dispatch({ selection: { anchor: l.from }, effects: EditorView.scrollIntoView(l.from, { y: 'center' }) });
    },
  };
}
