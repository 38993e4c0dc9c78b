// The indicators drawn on canvases: seven-segment readouts and the dot-matrix display, whose
// glyphs are the core's table (sent by the worker), the one the desktop's cells draw.

// Segments a..g of each digit, bit 0 = a (top), clockwise, g the middle.
const SEGMENTOS = {
  0: 0x3f, 1: 0x06, 2: 0x5b, 3: 0x4f, 4: 0x66, 5: 0x6d, 6: 0x7d, 7: 0x07, 8: 0x7f, 9: 0x6f,
  A: 0x77, B: 0x7c, C: 0x39, D: 0x5e, E: 0x79, F: 0x71, '-': 0x40, ' ': 0,
};

export function desenhaSeteSegmentos(canvas, texto, digitos) {
  const g = canvas.getContext('2d');
  const { width: w, height: h } = canvas;
  g.fillStyle = '#0e1a0e';
  g.fillRect(0, 0, w, h);
  const t = texto.padStart(digitos, ' ').slice(-digitos);
  const passo = w / digitos;
  const larg = passo * 0.62, alt = h * 0.76, esp = Math.max(2, h * 0.09);
  for (let i = 0; i < digitos; ++i) {
    const m = SEGMENTOS[t[i]] ?? 0;
    const x = i * passo + (passo - larg) / 2 + 2, y = (h - alt) / 2;
    // a, b, c, d, e, f, g as rectangles, slightly inset at the corners.
    const seg = [
      [x + esp, y, larg - 2 * esp, esp], [x + larg - esp, y + esp, esp, alt / 2 - 1.5 * esp],
      [x + larg - esp, y + alt / 2 + esp / 2, esp, alt / 2 - 1.5 * esp], [x + esp, y + alt - esp, larg - 2 * esp, esp],
      [x, y + alt / 2 + esp / 2, esp, alt / 2 - 1.5 * esp], [x, y + esp, esp, alt / 2 - 1.5 * esp],
      [x + esp, y + alt / 2 - esp / 2, larg - 2 * esp, esp],
    ];
    seg.forEach((r, s) => {
      g.fillStyle = m & (1 << s) ? '#39ff5a' : '#17331b';
      g.fillRect(...r);
    });
  }
}

// 36 cells of 5 x 7 dots; glifos holds seven rows a code, bit 4 the leftmost dot.
export function desenhaDisplay(canvas, codigos, glifos) {
  const g = canvas.getContext('2d');
  const celulas = codigos.length;
  const celula = 24, ponto = 4;
  if (canvas.width !== celulas * celula + 4) { canvas.width = celulas * celula + 4; canvas.height = 40; }
  g.fillStyle = '#1c2a12';
  g.fillRect(0, 0, canvas.width, canvas.height);
  for (let i = 0; i < celulas; ++i) {
    const c = codigos[i] < 128 ? codigos[i] : 0;
    const x0 = 4 + i * celula, y0 = 5;
    for (let l = 0; l < 7; ++l) {
      const linha = glifos[c * 7 + l];
      for (let k = 0; k < 5; ++k) {
        g.fillStyle = (linha >> (4 - k)) & 1 ? '#c6ff4d' : '#2b3d1c';
        g.fillRect(x0 + k * ponto, y0 + l * ponto, ponto - 1, ponto - 1);
      }
    }
  }
}
