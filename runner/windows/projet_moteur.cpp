/*
 * Derives the engine's paths from one data folder, so "data" gives "data\assets", and lends them
 * with the arguments as a C structure that owns nothing.
 */
#include "projet_moteur.h"

#include <utility>

ProjetMoteur::ProjetMoteur(const std::wstring &dossierDonnees)
    : dossierActifs_(dossierDonnees + L"\\assets"), fichierIcu_(dossierDonnees + L"\\icudtl.dat"),
      bibliothequeApplication_(dossierDonnees + L"\\app.so")
{
}

void ProjetMoteur::definirArgumentsPointEntree(std::vector<std::string> arguments)
{
    arguments_ = std::move(arguments);
}

TavelinProjetMoteur ProjetMoteur::versC() const
{
    // Without this clear, a second call would append the same arguments again, turning two into
    // four.
    pointeursArguments_.clear();
    for (const std::string &argument : arguments_)
        pointeursArguments_.push_back(argument.c_str());
    TavelinProjetMoteur projet{};
    projet.dossierActifs = dossierActifs_.c_str();
    projet.fichierIcu = fichierIcu_.c_str();
    projet.bibliothequeApplication = bibliothequeApplication_.c_str();
    projet.arguments = pointeursArguments_.data();
    projet.nombreArguments = pointeursArguments_.size();
    return projet;
}
