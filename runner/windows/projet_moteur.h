#pragma once

// Où le moteur trouve l'application et ses données, relativement au dossier du programme.

#include "moteur.h"

#include <string>
#include <vector>

class ProjetMoteur {
public:
    // Disposition installée : data\ à côté du programme.
    explicit ProjetMoteur(const std::wstring &dossierDonnees);

    const std::wstring &dossierActifs() const { return dossierActifs_; }
    const std::wstring &fichierIcu() const { return fichierIcu_; }
    const std::wstring &bibliothequeApplication() const { return bibliothequeApplication_; }
    const std::vector<std::string> &argumentsPointEntree() const { return arguments_; }
    void definirArgumentsPointEntree(std::vector<std::string> arguments);

    // Vue C du projet ; valable tant que ce projet n'est ni modifié ni détruit.
    TavelinProjetMoteur versC() const;

private:
    std::wstring dossierActifs_;
    std::wstring fichierIcu_;
    std::wstring bibliothequeApplication_;
    std::vector<std::string> arguments_;
    // Refaits à chaque versC : une copie du projet ne pointe jamais dans l'original.
    mutable std::vector<const char *> pointeursArguments_;
};
