#pragma once

#include <QString>

namespace quelvo {

// The values the main window holds for the whole run: who is logged in, the coordinating
// and examining physicians of this workstation, the two passwords (as stored hashes),
// the mail settings and the four audit switches. Field names are the ones every module uses.
struct Session
{
    QString lblUser;

    QString L_CoordenadorID;
    QString L_Coordenador;
    QString L_CoordenadorFirma;
    QString L_CRM;
    QString l_CoordenadorEmail;
    QString lblTelefone1;
    QString lblTelefone2;
    QString lbl_Cidade;
    QString L_Endereco;
    QString lblSenhaCoordenador; // stored hash of the coordinator password

    QString L_ExaminadorID;
    QString L_Examinador;
    QString L_ExaminadorCRM;

    QString lblSenha;         // stored hash of the delete password
    QString lblSenhaLiberada; // holds kSenhaLiberadaMarker once the coordinator password was given

    QString lblSMTP;
    QString lblPortaSMTP;
    QString lblUSUARIO;
    QString lblSENHASMPT; // encrypted SMTP password, never the clear text

    QString lblCoordenadorID;

    // Audit switches (change log on/off per area).
    bool lblAgenda = false;
    bool lblCliente = false;
    bool lblTrabalho = false;
    bool lblEMO = false;

    static inline const QString kSenhaLiberadaMarker = QStringLiteral("LIBERADA");

    bool coordinatorPasswordReleased() const { return lblSenhaLiberada == kSenhaLiberadaMarker; }
};

} // namespace quelvo
