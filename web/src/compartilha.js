// A source in a URL's fragment: deflate (the browser's own CompressionStream), then base64url.
async function transforma(bytes, stream) {
  const s = new Blob([bytes]).stream().pipeThrough(stream);
  return new Uint8Array(await new Response(s).arrayBuffer());
}

export async function codificaFonte(texto) {
  const z = await transforma(new TextEncoder().encode(texto), new CompressionStream('deflate-raw'));
  let b = '';
  for (let i = 0; i < z.length; i += 0x8000) b += String.fromCharCode(...z.subarray(i, i + 0x8000));
  return btoa(b).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

// Throws with a short reason when the fragment is not a source this page wrote.
export async function decodificaFonte(codigo, maximo) {
  if (!/^[A-Za-z0-9_-]*$/.test(codigo)) throw new Error('caracteres inválidos');
  let binario;
  try {
    binario = atob(codigo.replace(/-/g, '+').replace(/_/g, '/'));
  } catch {
    throw new Error('base64 inválido');
  }
  const z = Uint8Array.from(binario, (c) => c.charCodeAt(0));
  let bytes;
  try {
    bytes = await transforma(z, new DecompressionStream('deflate-raw'));
  } catch {
    throw new Error('dados comprimidos inválidos');
  }
  if (bytes.length > maximo) throw new Error('fonte grande demais');
  try {
    return new TextDecoder('utf-8', { fatal: true }).decode(bytes);
  } catch {
    throw new Error('o conteúdo não é texto');
  }
}
