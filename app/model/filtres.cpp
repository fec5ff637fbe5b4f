/*
 * Hashes the two filters and makes modified copies of the register filter.
 */
#include "model/filtres.h"

namespace {

// Présence puis valeur, pour que « rien » et « vide » ne se confondent pas.
template <typename T> size_t hacher(size_t graine, const std::optional<T> &v)
{
    // For a text, absent hashes as false plus empty, and present but empty as true plus empty.
    return qHashMulti(graine, v.has_value(), v.value_or(T{}));
}

} // namespace

// Each step seeds the next, so the order of fields counts. Only fields that equality compares may
// enter here, or equal filters could hash differently.
size_t qHash(const FiltreRegistre &f, size_t graine) noexcept
{
    size_t h = qHash(f.q, graine);
    h = hacher(h, f.statut);
    h = hacher(h, f.lieu);
    h = hacher(h, f.famille);
    h = hacher(h, f.etat);
    h = hacher(h, f.parent);
    return hacher(h, f.ensemble);
}

// An absent q keeps the current text, a present empty one clears it.
FiltreRegistre copierFiltreRegistre(const FiltreRegistre &f, const ModificationsFiltreRegistre &m)
{
    return {
        .q = m.q.value_or(f.q),
        .statut = m.statut.appliquer(f.statut),
        .lieu = m.lieu.appliquer(f.lieu),
        .famille = m.famille.appliquer(f.famille),
        .etat = m.etat.appliquer(f.etat),
        .parent = f.parent,
        .ensemble = f.ensemble,
    };
}

size_t qHash(const FiltreMouvements &f, size_t graine) noexcept
{
    // No type is hashed with entree as filler; the presence flag keeps it apart from a real
    // entree.
    size_t h = qHashMulti(graine, f.type.has_value(), int(f.type.value_or(TypeMouvement::entree)));
    h = hacher(h, f.periode);
    return qHash(f.recherche, h);
}
