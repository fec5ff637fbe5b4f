#pragma once

// Un programme d'essai lancé par un essai finit avec lui : un essai qui plante ou qu'on tue ne
// laisse aucun serveur tourner derrière lui.

#include <QProcess>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>
#endif

// À appeler avant start(). Le noyau tue l'enfant quand meurt le fil qui l'a lancé (le fil
// principal des essais) ; un parent déjà mort entre fork et prctl n'aurait rien signalé, d'où
// le contrôle qui suit.
inline void lierAuParent(QProcess &processus)
{
#ifdef Q_OS_LINUX
    const pid_t parent = ::getpid();
    processus.setChildProcessModifier([parent] {
        if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent)
            ::_exit(127);
    });
#else
    Q_UNUSED(processus);
#endif
}
