"""The AT-SPI client of leitor.sh, run inside its private session bus and X server.

Starts a virtual X server, the accessibility bus and the program with the given source, then reads what a
screen reader reads: the Run button's name, R0's number through the Value interface (and
its value events during a run of 120000 instructions: at screen rate, not one per
instruction), the display's characters through the Text interface, a flag's checked state
and the menu items' names; a menu command that opens a dialog answers the action at once.
Usage: leitor.py AT-SPI-BUS-LAUNCHER PROGRAM SOURCE
"""
import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

falhas = []


def confere(condicao, mensagem):
    if not condicao:
        falhas.append(mensagem)
        print("FAIL:", mensagem, flush=True)


def espera(condicao, segundos):
    """condicao() until it gives something true, for at most segundos; its last result.
    The events that arrive meanwhile are delivered."""
    fim = time.monotonic() + segundos
    contexto = GLib.MainContext.default()
    while True:
        while contexto.iteration(False):
            pass
        try:
            r = condicao()
        except Exception:  # an object going away while it is read
            r = None
        if r or time.monotonic() >= fim:
            return r
        time.sleep(0.02)


def nos(raiz, limite=20):
    """Every object under raiz, depth first, skipping the memory grids' cells."""
    pilha = [(raiz, 0)]
    while pilha:
        no, nivel = pilha.pop()
        if no is None:
            continue
        yield no
        if nivel >= limite or no.getRole() == pyatspi.ROLE_TABLE:
            continue
        filhos = [no.getChildAtIndex(i) for i in range(no.childCount)]
        pilha.extend((f, nivel + 1) for f in reversed(filhos))


def acha(app, papel, nome):
    for no in nos(app):
        if no.getRole() == papel and no.name == nome:
            return no
    return None


def valor(no):
    """The number of no's Value interface; None without one."""
    try:
        return no.queryValue().currentValue
    except NotImplementedError:
        return None


def texto(no):
    """The whole text of no's Text interface; None without one."""
    try:
        return no.queryText().getText(0, -1)
    except NotImplementedError:
        return None


def aplicacao():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "Kwarp 16":
            return app
    return None


def barramento_pronto():
    r = subprocess.run(
        ["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
         "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", "string:org.a11y.Bus"],
        capture_output=True, text=True)
    return "boolean true" in r.stdout


def servidor_x():
    """A virtual X server on a display it finds free, and that display (None if it failed)."""
    leitura, escrita = os.pipe()
    servidor = subprocess.Popen(
        ["Xvfb", "-displayfd", str(escrita), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
        pass_fds=(escrita,), stderr=subprocess.DEVNULL)
    os.close(escrita)
    with os.fdopen(leitura) as numero:
        tela = numero.readline().strip()
    return servidor, ":" + tela if tela else None


def main():
    lancador, programa, fonte = sys.argv[1:4]
    processos = []
    try:
        processos.append(subprocess.Popen([lancador, "--launch-immediately"]))
        if not espera(barramento_pronto, 15):
            print("FAIL: the accessibility bus did not start", flush=True)
            return 1
        inicio = time.monotonic()
        app = None
        # Another X server starting at the same moment may take the display this one was
        # given: the program then cannot connect, and both start again on another display.
        for _ in range(3):
            servidor, tela = servidor_x()
            processos.append(servidor)
            if tela is None:
                continue
            env = dict(os.environ, DISPLAY=tela, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                       QT_QPA_PLATFORM="xcb")
            kwarp = subprocess.Popen([programa, fonte], env=env)
            processos.append(kwarp)
            app = espera(lambda: aplicacao() or kwarp.poll() is not None, 20)
            if app is not True:
                break
            print("leitor.py: the program could not use display %s; again" % tela, flush=True)
            app = None
        if not app or app is True:
            print("FAIL: the program is not on the accessibility bus", flush=True)
            return 1
        # The source is assembled once the windows are up.
        espera(lambda: acha(app, pyatspi.ROLE_LABEL, "R0"), 10)
        rodar = acha(app, pyatspi.ROLE_PUSH_BUTTON, "Rodar")
        confere(rodar is not None, "no push button named 'Rodar'")
        confere(acha(app, pyatspi.ROLE_PUSH_BUTTON, "Passo") is not None,
                "no push button named 'Passo'")
        r0 = acha(app, pyatspi.ROLE_LABEL, "R0")
        confere(r0 is not None, "no label named 'R0'")
        if r0 is not None:
            confere(valor(r0) == 0, "R0 does not read 0 before the run: %r" % valor(r0))

        itens = [n.name for n in nos(app) if n.getRole() == pyatspi.ROLE_MENU_ITEM]
        confere("Alterar PC..." in itens, "no menu item named 'Alterar PC...': %r" % itens)
        confere(all("&" not in i and "\t" not in i for i in itens),
                "menu item names with marks: %r" % [i for i in itens if "&" in i or "\t" in i])

        if rodar is not None and r0 is not None:
            avisos = []

            def ouvinte(evento):
                if evento.source is not None and evento.source.name == "R0":
                    avisos.append(evento.type)

            pyatspi.Registry.registerEventListener(ouvinte, "object:property-change:accessible-value")
            espera(lambda: False, 0.5)  # the program learns that a client listens
            acao = rodar.queryAction()
            nomes = [acao.getName(i) for i in range(acao.nActions)]
            antes = time.monotonic()
            acao.doAction(nomes.index("Press"))
            lido = espera(lambda: valor(r0) == 1234, 15)
            ms = (time.monotonic() - antes) * 1000
            confere(lido, "R0 reads %r after the run, not 1234" % valor(r0))
            espera(lambda: False, 0.5)  # the last events
            print("leitor.py: the run took %.0f ms and sent %d value events for R0"
                  % (ms, len(avisos)), flush=True)
            confere(1 <= len(avisos) <= ms / 16 + 3,
                    "%d value events for R0 in %.0f ms" % (len(avisos), ms))
            bits = acha(app, pyatspi.ROLE_LABEL, "Bits R0")
            confere(bits is not None and valor(bits) == 1234, "the bits of R0 do not read 1234")
            confere(texto(r0) == "1234", "R0's text is %r, not '1234'" % texto(r0))
            display = acha(app, pyatspi.ROLE_WINDOW, "Display") or acha(
                app, pyatspi.ROLE_FRAME, "Display")
            confere(display is not None, "no window named 'Display'")
            if display is not None:
                confere(texto(display) == "Acessivel".ljust(36),
                        "the display reads %r" % texto(display))
            z = acha(app, pyatspi.ROLE_CHECK_BOX, "Flag Z")
            confere(z is not None and not z.getState().contains(pyatspi.STATE_CHECKED),
                    "Flag Z is not an unchecked check box after 1234 was moved")

        # A command that opens a modal box: the action returns before the box closes.
        sobre = acha(app, pyatspi.ROLE_MENU_ITEM, "Sobre...")
        confere(sobre is not None, "no menu item named 'Sobre...'")
        if sobre is not None:
            antes = time.monotonic()
            try:
                sobre.queryAction().doAction(0)
            except Exception as e:  # no answer before the client's own timeout
                confere(False, "the action did not answer: %s" % e)
            confere(time.monotonic() - antes < 3, "the action waited for the box to close")
            aberta = espera(lambda: any(
                j.getRole() == pyatspi.ROLE_DIALOG and j.getState().contains(pyatspi.STATE_SHOWING)
                for j in app), 10)
            confere(aberta, "the about box did not open")
        print("leitor.py: %.1f s, %d failures" % (time.monotonic() - inicio, len(falhas)),
              flush=True)
        return 1 if falhas else 0
    finally:
        for p in reversed(processos):
            p.terminate()
        for p in reversed(processos):
            try:
                p.wait(5)
            except subprocess.TimeoutExpired:
                p.kill()


if __name__ == "__main__":
    sys.exit(main())
