#pragma once

#include <QDate>
#include <QString>

namespace quelvo {

// One worker of the search list: the columns the two searches select.
struct PatientSearchRow
{
    QString nome;
    QDate nascimento;
    int nomeId = 0;
    QString fonemaNome;
    QString apagado;

    bool operator==(const PatientSearchRow& o) const
    {
        return nomeId == o.nomeId && nome == o.nome && nascimento == o.nascimento && fonemaNome == o.fonemaNome &&
               apagado == o.apagado;
    }
};

} // namespace quelvo
