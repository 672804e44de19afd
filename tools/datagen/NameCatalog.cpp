/*
 * Generates Brazilian personal names from fixed tables. The constructor decodes the UTF-8 literal
 * tables into QStringLists and pairs each ranked table with a weight vector that rankWeights
 * builds from the table size; firstName and surname index the list with the weighted draw.
 * fullNameWith puts a name together from those draws: an optional second given name, an optional
 * middle surname, particles from particleFor and an occasional suffix. It then shortens the result
 * to maxLength. Every draw comes from the caller's Random.
 */
#include "NameCatalog.h"

#include "Random.h"

namespace quelvo::datagen {

namespace {

// Ordered roughly from the most to the least common.
const char* const kMale[] = {
    "JOSÉ",      "JOÃO",     "ANTÔNIO",   "FRANCISCO", "CARLOS",   "PAULO",      "PEDRO",    "LUCAS",     "LUIZ",
    "MARCOS",    "LUIS",     "GABRIEL",   "RAFAEL",    "DANIEL",   "MARCELO",    "BRUNO",    "EDUARDO",   "FELIPE",
    "RAIMUNDO",  "RODRIGO",  "MANOEL",    "MATEUS",    "ANDRÉ",    "FERNANDO",   "FÁBIO",    "LEONARDO",  "GUSTAVO",
    "GUILHERME", "LEANDRO",  "TIAGO",     "THIAGO",    "ANDERSON", "RICARDO",    "JORGE",    "ALEXANDRE", "ROBERTO",
    "SEBASTIÃO", "DIEGO",    "SÉRGIO",    "CLÁUDIO",   "MATHEUS",  "VINÍCIUS",   "SAMUEL",   "JOAQUIM",   "RENATO",
    "VITOR",     "VICTOR",   "JOSE",      "ANTONIO",   "MANUEL",   "FILIPE",     "WILLIAM",  "WILLIAN",   "WELLINGTON",
    "WESLEY",    "EDSON",    "EDILSON",   "ADRIANO",   "ALEX",     "ALESSANDRO", "CÉSAR",    "CRISTIANO", "DOUGLAS",
    "EMERSON",   "EVERTON",  "FLÁVIO",    "GERALDO",   "GILBERTO", "HÉLIO",      "HENRIQUE", "IGOR",      "JEFERSON",
    "JEFFERSON", "JONAS",    "JÚLIO",     "KLEBER",    "CLEBER",   "LAURO",      "LÚCIO",    "MAURÍCIO",  "MÁRIO",
    "MILTON",    "MOISÉS",   "NELSON",    "OSVALDO",   "OSWALDO",  "OTÁVIO",     "PATRICK",  "RAUL",      "REGINALDO",
    "RENAN",     "RONALDO",  "ROGÉRIO",   "RUBENS",    "SÍLVIO",   "SILVIO",     "VALDIR",   "WALDIR",    "VAGNER",
    "WAGNER",    "WALTER",   "VANDERLEI", "WANDERLEY", "ARTHUR",   "ARTUR",      "BENEDITO", "DAVI",      "DAVID",
    "ENZO",      "ÍCARO",    "KAUÃ",      "MIGUEL",    "NICOLAS",  "HEITOR",     "BERNARDO", "CAIO",      "CAUÃ",
    "ELIAS",     "EDIVALDO", "GENIVALDO", "JOSUÉ",     "LUCIANO",  "MAICON",     "MAYCON",   "MICHEL",    "NATANAEL",
    "PHILIPE",   "RAPHAEL",  "RICHARD",   "ROBSON",    "SERGIO",   "FABIO",      "CLAUDIO",  "MARCIO",    "MÁRCIO",
    "ÉDER",      "EDER",     "GERALDINO", "GERSON",    "GILSON",   "IVAN",       "JAIR",     "JAIRO",     "JOEL",
    "LEONEL",    "MAURO",    "NILTON",    "ODAIR",     "ORLANDO",  "OSMAR",      "PABLO",    "REINALDO",  "RONEI",
    "SANDRO",    "SIDNEY",   "SIDNEI",    "TADEU",     "VALTER",   "WALLACE",    "ZACARIAS", "YURI",      "IURI",
    "JEAN",      "JHONATAN", "JONATHAN",  "KEVIN",     "KAIQUE",   "CAIQUE",     "LUAN",     "RYAN",
};

// Entries line up by index with m_femaleWeights, so reordering the table changes how often each
// name comes out.
const char* const kFemale[] = {
    "MARIA",     "ANA",       "FRANCISCA", "ANTÔNIA",   "ADRIANA",   "JULIANA",    "MÁRCIA",    "FERNANDA",
    "PATRÍCIA",  "ALINE",     "SANDRA",    "CAMILA",    "AMANDA",    "BRUNA",      "JÉSSICA",   "LETÍCIA",
    "JÚLIA",     "LUCIANA",   "VANESSA",   "MARIANA",   "GABRIELA",  "VERA",       "VITÓRIA",   "LARISSA",
    "CLÁUDIA",   "BEATRIZ",   "LUANA",     "RITA",      "SÔNIA",     "RENATA",     "ELIANE",    "JOSEFA",
    "SIMONE",    "NATÁLIA",   "CRISTINA",  "KELLY",     "ELLEN",     "HELEN",      "RAQUEL",    "TEREZA",
    "TERESA",    "ISABEL",    "IZABEL",    "LÚCIA",     "LUCIA",     "ANNA",       "CHRISTINA", "KELI",
    "ROSÂNGELA", "ROSANGELA", "ROSA",      "ROSELI",    "ROSELY",    "TATIANA",    "THATIANA",  "DÉBORA",
    "DEBORAH",   "EDUARDA",   "LÍVIA",     "SARA",      "SARAH",     "TAÍS",       "THAÍS",     "THAIS",
    "VALÉRIA",   "VIVIANE",   "VIVIAN",    "ANDRÉIA",   "ANDREIA",   "ANDREA",     "CRISTIANE", "CHRISTIANE",
    "DANIELA",   "DANIELE",   "DANIELLE",  "ELAINE",    "ÉRICA",     "ERIKA",      "FABIANA",   "FLÁVIA",
    "GISELE",    "GISELLE",   "HELENA",    "IVONE",     "JAQUELINE", "JACQUELINE", "JOANA",     "KARINA",
    "CARINA",    "KAREN",     "KARINE",    "LAURA",     "LORENA",    "LUIZA",      "LUÍSA",     "LUISA",
    "MARLENE",   "MICHELE",   "MICHELLE",  "MÔNICA",    "NEUSA",     "NEUZA",      "PRISCILA",  "PRISCILLA",
    "REGINA",    "SILVANA",   "SUELI",     "SUELY",     "SOLANGE",   "TÂNIA",      "VALDIRENE", "YASMIN",
    "IASMIN",    "ZILDA",     "ALICE",     "HELOÍSA",   "MANUELA",   "ÁGATHA",     "ISADORA",   "STEPHANIE",
    "ISABELA",   "IZABELA",   "CONCEIÇÃO", "APARECIDA", "ÉLEN",      "CÉLIA",      "CELIA",     "DENISE",
    "EDNA",      "ELISABETE", "ELIZABETH", "GRAZIELA",  "IARA",      "INÊS",       "IRENE",     "JANAÍNA",
    "JANAINA",   "JOSIANE",   "JUSSARA",   "KÁTIA",     "CÁTIA",     "LILIAN",     "LILIANE",   "MAGALI",
    "MARTA",     "MARTHA",    "MIRIAM",    "NAIARA",    "NAYARA",    "ODETE",      "PAULA",     "RAFAELA",
    "RAPHAELA",  "ROBERTA",   "SABRINA",   "SÍLVIA",    "SILVIA",    "SUZANA",     "SUSANA",    "TALITA",
    "THALITA",   "VALQUÍRIA", "WALKÍRIA",  "VERÔNICA",  "YARA",      "ZULEICA",    "ESTER",     "ESTHER",
    "NOEMI",     "RUTE",
};

// Compound second names such as DAS GRAÇAS, drawn only for women; a multi-word entry counts as one
// part when fullNameWith shortens a name.
const char* const kFemaleSeconds[] = {
    "APARECIDA", "DE FÁTIMA", "DAS GRAÇAS", "DO CARMO", "DE LOURDES", "DA CONCEIÇÃO",
    "DA PENHA",  "DAS DORES", "PAULA",      "CAROLINA", "CLARA",      "LÚCIA",
    "BEATRIZ",   "LUIZA",     "EDUARDA",    "HELENA",   "CRISTINA",   "FERNANDA",
};

// Multi-word entries such as MOTTA E SILVA are single parts, and particleFor finds nothing for
// them because it matches whole strings.
const char* const kSurnames[] = {
    "SILVA",         "SANTOS",      "OLIVEIRA",     "SOUZA",    "RODRIGUES",  "FERREIRA",    "ALVES",      "PEREIRA",
    "LIMA",          "GOMES",       "COSTA",        "RIBEIRO",  "MARTINS",    "CARVALHO",    "ALMEIDA",    "LOPES",
    "SOARES",        "FERNANDES",   "VIEIRA",       "BARBOSA",  "ROCHA",      "DIAS",        "NASCIMENTO", "ANDRADE",
    "MOREIRA",       "NUNES",       "MARQUES",      "MACHADO",  "MENDES",     "FREITAS",     "SOUSA",      "CARDOSO",
    "RAMOS",         "GONÇALVES",   "SANTANA",      "TEIXEIRA", "ARAÚJO",     "CAVALCANTI",  "MONTEIRO",   "MOURA",
    "CORREIA",       "PINTO",       "BATISTA",      "CAMPOS",   "JESUS",      "CASTRO",      "BORGES",     "MIRANDA",
    "FARIAS",        "CUNHA",       "REIS",         "PIRES",    "BEZERRA",    "MEDEIROS",    "XAVIER",     "AZEVEDO",
    "BRAGA",         "BRITO",       "CRUZ",         "DUARTE",   "ARAUJO",     "GONSALVES",   "CAVALCANTE", "CORRÊA",
    "CORREA",        "BAPTISTA",    "FARIA",        "ESTEVES",  "FIGUEIREDO", "FONSECA",     "FRANCO",     "GUIMARÃES",
    "HOLANDA",       "LEAL",        "LEITE",        "LUZ",      "MACEDO",     "MAIA",        "MATOS",      "MATTOS",
    "MELO",          "MELLO",       "MESQUITA",     "MOTA",     "MOTTA",      "NEVES",       "NOGUEIRA",   "PACHECO",
    "PAIVA",         "PASSOS",      "PEIXOTO",      "PRADO",    "QUEIROZ",    "QUEIRÓS",     "RESENDE",    "REZENDE",
    "SALES",         "SALLES",      "SAMPAIO",      "SERRA",    "SIQUEIRA",   "TAVARES",     "TELES",      "TELLES",
    "TORRES",        "VASCONCELOS", "VASCONCELLOS", "VELOSO",   "AGUIAR",     "ABREU",       "AMARAL",     "AMORIM",
    "ASSIS",         "ÁVILA",       "D'ÁVILA",      "BARROS",   "BARRETO",    "BASTOS",      "BOTELHO",    "BUENO",
    "CÂMARA",        "CAMARGO",     "CHAVES",       "COELHO",   "CORDEIRO",   "DANTAS",      "DUTRA",      "ESPÍNDOLA",
    "FALCÃO",        "FERRAZ",      "FONTES",       "FRAGA",    "GALVÃO",     "GARCIA",      "GODOY",      "GODOI",
    "JARDIM",        "LACERDA",     "LEMOS",        "LOBO",     "MAGALHÃES",  "MARINHO",     "PAES",       "PONTES",
    "PORTO",         "RANGEL",      "SÁ",           "SALGADO",  "SILVEIRA",   "SIMÕES",      "TOLEDO",     "VALE",
    "VALLE",         "VARGAS",      "VIANA",        "VIANNA",   "BRITTO",     "ANJOS",       "CONCEIÇÃO",  "ROSÁRIO",
    "SENA",          "ANTUNES",     "CALDEIRA",     "CAETANO",  "CARNEIRO",   "GUEDES",      "HONORATO",   "LOUREIRO",
    "MOTTA E SILVA", "NOVAES",      "NOVAIS",       "OLIVA",    "PRATES",     "QUINTANILHA", "ROSA",       "SEIXAS",
    "TRINDADE",      "VALENTE",     "ZANETTI",      "ROSSI",    "FERRARI",    "BIANCHI",     "ROMANO",     "COLOMBO",
    "RICCI",         "SCHMIDT",     "SCHNEIDER",    "MÜLLER",   "MULLER",     "KLEIN",       "WEBER",      "YAMAMOTO",
    "TANAKA",        "SATO",        "SUZUKI",       "NAKAMURA", "OLIVER",     "ISHIKAWA",    "HOFFMANN",   "HOFMANN",
};

// Picked with below() over the table size, without weights; JUNIOR sits unaccented beside JÚNIOR.
const char* const kSuffixes[] = {"JÚNIOR", "FILHO", "NETO", "SOBRINHO", "JUNIOR"};

// Decodes each literal as UTF-8 so accented letters survive; count comes from std::size at each
// call.
QStringList toList(const char* const* items, std::size_t count)
{
    QStringList list;
    list.reserve(static_cast<qsizetype>(count));
    for (std::size_t i = 0; i < count; ++i)
        list << QString::fromUtf8(items[i]);
    return list;
}

} // namespace

// Given names get 6.0 as the rankWeights argument and surnames 4.0. Each weight vector has one
// entry per table row, which firstName and surname rely on when they index the list with the
// weighted draw.
NameCatalog::NameCatalog()
    : m_male(toList(kMale, std::size(kMale))), m_female(toList(kFemale, std::size(kFemale))),
      m_surnames(toList(kSurnames, std::size(kSurnames))),
      m_femaleSeconds(toList(kFemaleSeconds, std::size(kFemaleSeconds))),
      m_maleWeights(rankWeights(std::size(kMale), 6.0)), m_femaleWeights(rankWeights(std::size(kFemale), 6.0)),
      m_surnameWeights(rankWeights(std::size(kSurnames), 4.0))
{
}

QString NameCatalog::firstName(Random& random, bool female) const
{
    // female selects both the table and its matching weight vector, so the two must stay paired.
    return female ? m_female[random.weighted(m_femaleWeights)] : m_male[random.weighted(m_maleWeights)];
}

QString NameCatalog::surname(Random& random) const
{
    return m_surnames[random.weighted(m_surnameWeights)];
}

// Lists are checked in the order DOS, DO, DA, DE and matched case-sensitively against the whole
// string. So SILVA gives DA, but Silva or MOTTA E SILVA give nothing. Some entries, such as
// PRAZERES or MORAES, are not in kSurnames and only match a surname passed to fullNameWith.
QString NameCatalog::particleFor(const QString& surname)
{
    // Function statics, built once on the first call.
    static const QStringList dos = {QStringLiteral("SANTOS"), QStringLiteral("REIS"), QStringLiteral("PASSOS"),
                                    QStringLiteral("ANJOS"), QStringLiteral("PRAZERES")};
    static const QStringList doList = {
        QStringLiteral("NASCIMENTO"), QStringLiteral("AMARAL"),  QStringLiteral("PRADO"), QStringLiteral("VALE"),
        QStringLiteral("VALLE"),      QStringLiteral("ROSÁRIO"), QStringLiteral("CARMO")};
    static const QStringList da = {QStringLiteral("SILVA"),     QStringLiteral("COSTA"),    QStringLiteral("CRUZ"),
                                   QStringLiteral("ROCHA"),     QStringLiteral("CUNHA"),    QStringLiteral("MOTA"),
                                   QStringLiteral("MOTTA"),     QStringLiteral("FONSECA"),  QStringLiteral("LUZ"),
                                   QStringLiteral("CONCEIÇÃO"), QStringLiteral("SILVEIRA"), QStringLiteral("ROSA"),
                                   QStringLiteral("SERRA"),     QStringLiteral("MAIA"),     QStringLiteral("TRINDADE")};
    static const QStringList de = {
        QStringLiteral("SOUZA"),    QStringLiteral("SOUSA"),   QStringLiteral("OLIVEIRA"), QStringLiteral("LIMA"),
        QStringLiteral("ALMEIDA"),  QStringLiteral("ANDRADE"), QStringLiteral("JESUS"),    QStringLiteral("MELO"),
        QStringLiteral("MELLO"),    QStringLiteral("FREITAS"), QStringLiteral("CARVALHO"), QStringLiteral("ARAÚJO"),
        QStringLiteral("ARAUJO"),   QStringLiteral("ASSIS"),   QStringLiteral("ABREU"),    QStringLiteral("AGUIAR"),
        QStringLiteral("AZEVEDO"),  QStringLiteral("BARROS"),  QStringLiteral("CASTRO"),   QStringLiteral("MACEDO"),
        QStringLiteral("MEDEIROS"), QStringLiteral("MIRANDA"), QStringLiteral("MATOS"),    QStringLiteral("SÁ"),
        QStringLiteral("SIQUEIRA"), QStringLiteral("CAMPOS"),  QStringLiteral("BRITO"),    QStringLiteral("FARIAS"),
        QStringLiteral("MOURA"),    QStringLiteral("LEMOS"),   QStringLiteral("SALES"),    QStringLiteral("FARIA"),
        QStringLiteral("QUEIROZ"),  QStringLiteral("PAULA"),   QStringLiteral("MORAES")};
    if (dos.contains(surname))
        return QStringLiteral("DOS");
    if (doList.contains(surname))
        return QStringLiteral("DO");
    if (da.contains(surname))
        return QStringLiteral("DA");
    if (de.contains(surname))
        return QStringLiteral("DE");
    return {};
}

QString NameCatalog::fullName(Random& random, bool female, int maxLength) const
{
    // The first name and last surname come from the ranked tables; everything else is added around
    // them.
    return fullNameWith(random, firstName(random, female), surname(random), female, maxLength);
}

QString NameCatalog::fullNameWith(Random& random, const QString& first, const QString& lastSurname, bool female,
                                  int maxLength) const
{
    // parts holds the word groups in order; the shortening below never removes the first element.
    QStringList parts{first};
    // Second given name: for women a chance(0.45) draw takes it from the compound list, otherwise
    // it is another ranked first name. A repeat of the first name is dropped, not redrawn, so JOSÉ
    // JOSÉ never appears.
    if (random.chance(0.3)) {
        QString second;
        if (female && random.chance(0.45))
            second = random.pick(m_femaleSeconds);
        else
            second = firstName(random, female);
        if (second != first)
            parts << second;
    }
    // A surname's particle is pushed just before it when the chance(0.4) draw passes; the lambda
    // captures parts and random by reference.
    auto addSurname = [&](const QString& s) {
        const QString particle = particleFor(s);
        if (!particle.isEmpty() && random.chance(0.4))
            parts << particle;
        parts << s;
    };
    // Optional middle surname, skipped rather than redrawn when it equals the last surname.
    if (random.chance(0.65)) {
        QString middle = surname(random);
        if (middle != lastSurname)
            addSurname(middle);
    }
    addSurname(lastSurname);
    // The suffix goes only to men and comes after the last surname, so it is always the final
    // part.
    if (!female && random.chance(0.03))
        parts << QString::fromUtf8(kSuffixes[random.below(static_cast<int>(std::size(kSuffixes)))]);
    QString name = parts.join(QLatin1Char(' '));
    // Removes the element right after the first name until the name fits or only two parts remain.
    // With maxLength 20, MARIA DAS GRAÇAS DE SOUZA DA SILVA (34) loses DAS GRAÇAS (23), then DE,
    // giving MARIA SOUZA DA SILVA at exactly 20. With a suffix, the last part left is the suffix,
    // not the surname.
    while (name.size() > maxLength && parts.size() > 2) {
        parts.removeAt(1);
        name = parts.join(QLatin1Char(' '));
    }
    // Cuts characters when even two parts are too long, which can split a word.
    return name.left(maxLength);
}

} // namespace quelvo::datagen
