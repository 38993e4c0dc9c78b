// The example programs of the repository, built into the page.
import ola from '../../examples/ola.asm';
import eco from '../../examples/eco.asm';
import teclado from '../../examples/teclado.asm';
import timer from '../../examples/timer.asm';

export const EXEMPLOS = [
  { nome: 'ola.asm', texto: ola },
  { nome: 'eco.asm', texto: eco },
  { nome: 'teclado.asm', texto: teclado },
  { nome: 'timer.asm', texto: timer },
];
