/*
 * Builds an in-memory catalog of occupational-health reference data from static tables: agents
 * with their risk type and exam lists, job functions with their agents, exams and activity text,
 * sectors that group agents and functions, and business activities with name prefixes, a cnae code
 * and their sectors. Each row is written as C strings whose lists are joined with ';'. The
 * constructor decodes every row once into the catalog's lists, and agent(), function() and
 * sector() then find entries by exact name. The tables refer to each other only through these name
 * strings, so renaming an agent, function or sector means renaming it everywhere it is cited. The
 * static methods return fixed lists of sample text, building a new QStringList on each call.
 */
#include "PracticeCatalog.h"

namespace quelvo::datagen {

namespace {

// Turns a ';'-joined UTF-8 literal into a list, e.g. "Ácido Hipúrico;HEMOGRAMA" gives two items
// and "TGO - TGP" gives one. Items are not trimmed, so a space next to a ';' becomes part of the
// name and that name will no longer match on lookup.
QStringList split(const char* text)
{
    const QString s = QString::fromUtf8(text);
    // The empty check is needed because QString::split on an empty string returns a list holding
    // one empty string, which would otherwise read as a single nameless agent, exam or sector for
    // every "" column in the tables.
    return s.isEmpty() ? QStringList() : s.split(QLatin1Char(';'));
}

// Decodes each literal as UTF-8 into a QStringList, keeping the order given. The static list
// methods below use it so that accented text such as "SÃO JORGE" arrives as proper characters
// rather than as Latin-1 bytes.
QStringList list(std::initializer_list<const char*> items)
{
    QStringList l;
    for (const char* i : items)
        l << QString::fromUtf8(i);
    return l;
}

// One agent row: the risk type, the agent's name, which functions and sectors cite by this exact
// spelling, and two ';'-joined exam lists, where an empty string means no exams.
struct AgentRow
{
    const char* risk;
    const char* agent;
    // Exam names are kept as written, including a leading '*' on some entries, because split()
    // does not strip it. Matching code must therefore use the same spelling.
    const char* exams;
    // Each non-empty dismissal list here names exams that also appear in the agent's exams list.
    // For example, Benzeno has three exams and only HEMOGRAMA on dismissal.
    const char* dismissal;
};

// The first column uses exactly the five spellings that riskTypes() returns. Rows with two empty
// list columns, such as "Frio", still yield an agent with empty exam lists because split() returns
// an empty list for "".
const AgentRow kAgents[] = {
    {"Físico", "Ruído contínuo ou intermitente", "AUDIOMETRIA", "AUDIOMETRIA"},
    {"Físico", "Calor", "EAS;Creatinina", ""},
    {"Físico", "Vibração de corpo inteiro", "*Rx Col. Lombo-Sacra", ""},
    {"Físico", "Vibração de mãos e braços", "", ""},
    {"Físico", "Radiação ionizante", "HEMOGRAMA;Plaquetometria;Reticulócitos", "HEMOGRAMA"},
    {"Físico", "Radiação não ionizante", "Acuidade visual", ""},
    {"Físico", "Frio", "", ""},
    {"Físico", "Umidade", "Micologia de Unha", ""},
    {"Químico", "Tolueno", "Ácido Hipúrico;HEMOGRAMA", ""},
    {"Químico", "Xileno", "Ác. Metil Hipúrico", ""},
    {"Químico", "Benzeno", "HEMOGRAMA;Plaquetometria;Reticulócitos", "HEMOGRAMA"},
    {"Químico", "Chumbo e compostos", "Chumbo;Zincoprotoporfirina", "Chumbo"},
    {"Químico", "Fumos metálicos", "Rx Tórax;ESPIROMETRIA", "Rx Tórax;ESPIROMETRIA"},
    {"Químico", "Poeira mineral (sílica)", "Rx Tórax;ESPIROMETRIA", "Rx Tórax;ESPIROMETRIA"},
    {"Químico", "Poeira de madeira", "ESPIROMETRIA", "ESPIROMETRIA"},
    {"Químico", "Manganês", "Manganês", ""},
    {"Químico", "Organofosforados e carbamatos", "Acetil Colinesterase;Colinesterase Plasm.", "Acetil Colinesterase"},
    {"Químico", "Monóxido de carbono", "Carboxihemoglobina", ""},
    {"Químico", "Névoas de óleo mineral", "", ""},
    {"Químico", "Produtos de limpeza (álcalis)", "", ""},
    {"Químico", "n-Hexano", "2.5 Hexanodiona", ""},
    {"Químico", "Cromo e compostos", "Cromo", ""},
    {"Biológico", "Vírus", "HBs-Ag", ""},
    {"Biológico", "Bactérias", "", ""},
    {"Biológico", "Fungos", "Micologia de Unha", ""},
    {"Biológico", "Parasitas", "PARASITOLÓGICO", ""},
    {"Ergonômico", "Postura inadequada", "", ""},
    {"Ergonômico", "Levantamento e transporte de peso", "", ""},
    {"Ergonômico", "Movimentos repetitivos", "", ""},
    {"Ergonômico", "Trabalho noturno", "", ""},
    {"Ergonômico", "Ritmo excessivo e monotonia", "", ""},
    {"Ergonômico", "Esforço visual", "Acuidade visual", ""},
    {"Sem Risco", "Ausência de risco específico", "", ""},
};

// One job function. Its agents column cites names from kAgents, and its exams column lists exams
// beyond those that come from the agents. The cbo string is copied unchanged into the catalog.
struct FunctionRow
{
    const char* name;
    const char* cbo;
    const char* agents;
    const char* exams;
    // Given as a plain fraction. In this table the values run from 0.01 to 0.92.
    double femaleShare;
    const char* activity;
};

// Shared exam strings that several functions reuse, so that every food-handling, driving or
// height-work function carries the same exam list. Editing one of them changes all the rows that
// use it.
const char* const kFood = "Coprocultura;PARASITOLÓGICO;Micologia de Unha";
const char* const kDriver = "Acuidade visual;Glicemia;Gama GT;ECG;*EEG;*Avaliação Psicológica";
const char* const kHeights = "ECG;Glicemia;Acuidade visual;*EEG;*Avaliação Psicológica";

// Function names are unique in this table, but cbo strings are not: "7842-05" appears on four rows
// and "7170-20" on two. Code that needs one function must therefore look it up by name, not by
// cbo.
const FunctionRow kFunctions[] = {
    {"Operador de Máquinas", "7842-05", "Movimentos repetitivos;Névoas de óleo mineral", "HEMOGRAMA", 0.15,
     "Opera máquinas de produção conforme ordens de serviço e normas de segurança."},
    {"Soldador", "7243-15", "Fumos metálicos;Radiação não ionizante;Manganês", "", 0.03,
     "Une peças metálicas por processos de soldagem elétrica e oxiacetilênica."},
    {"Torneiro Mecânico", "7212-15", "Névoas de óleo mineral;Postura inadequada", "", 0.04,
     "Usina peças em torno mecânico e CNC conforme desenho técnico."},
    {"Ajudante Geral", "7170-20", "Levantamento e transporte de peso", "", 0.2,
     "Auxilia nas atividades de produção, carga, descarga e limpeza do setor."},
    {"Inspetor de Qualidade", "3912-05", "Esforço visual", "", 0.4,
     "Inspeciona peças e produtos, registra não conformidades e emite relatórios."},
    {"Mecânico de Manutenção", "9113-05", "Névoas de óleo mineral;Postura inadequada;Ruído contínuo ou intermitente",
     "", 0.03, "Executa manutenção preventiva e corretiva de máquinas e equipamentos."},
    {"Eletricista de Manutenção", "9511-05", "Postura inadequada", kHeights, 0.03,
     "Instala e repara circuitos e equipamentos elétricos; trabalho em altura."},
    {"Lubrificador", "9193-10", "Névoas de óleo mineral", "", 0.05,
     "Lubrifica máquinas e veículos e controla o plano de lubrificação."},
    {"Pintor Industrial", "7233-10", "Postura inadequada", "", 0.08,
     "Prepara superfícies e aplica tintas com pistola e rolo."},
    {"Almoxarife", "4141-05", "Levantamento e transporte de peso", "", 0.3,
     "Recebe, confere, armazena e distribui materiais do estoque."},
    {"Operador de Empilhadeira", "7822-05", "Ruído contínuo ou intermitente;Vibração de corpo inteiro", kDriver, 0.05,
     "Movimenta cargas com empilhadeira no pátio e no armazém."},
    {"Conferente de Carga", "4141-20", "Levantamento e transporte de peso", "", 0.25,
     "Confere notas fiscais, volumes e a carga de entrada e saída."},
    {"Auxiliar Administrativo", "4110-05", "Postura inadequada", "", 0.65,
     "Executa rotinas administrativas, arquivo, atendimento e digitação."},
    {"Assistente de Recursos Humanos", "4110-10", "Postura inadequada", "", 0.75,
     "Cuida de admissões, folha de ponto, benefícios e documentos dos empregados."},
    {"Recepcionista", "4221-05", "Postura inadequada", "", 0.85,
     "Atende o público e o telefone, agenda e encaminha visitantes."},
    {"Gerente Administrativo", "1421-05", "Postura inadequada", "ECG;Glicemia", 0.4,
     "Planeja e coordena as atividades administrativas e financeiras."},
    {"Pedreiro", "7152-10", "Levantamento e transporte de peso;Postura inadequada", kHeights, 0.01,
     "Executa alvenaria, reboco e contrapiso; trabalho em altura."},
    {"Servente de Obras", "7170-20", "Levantamento e transporte de peso", "", 0.02,
     "Prepara massa, transporta materiais e limpa o canteiro de obras."},
    {"Carpinteiro", "7155-05", "Ruído contínuo ou intermitente;Poeira de madeira", kHeights, 0.01,
     "Monta formas, escoramentos e estruturas de madeira."},
    {"Armador de Ferragens", "7153-05", "Postura inadequada;Levantamento e transporte de peso", "", 0.01,
     "Corta, dobra e monta armaduras de aço para concreto."},
    {"Encanador", "7241-10", "Postura inadequada", "", 0.02, "Instala e repara tubulações de água, esgoto e gás."},
    {"Operador de Retroescavadeira", "7151-30", "Ruído contínuo ou intermitente;Vibração de corpo inteiro", kDriver,
     0.02, "Opera retroescavadeira em escavação, carga e terraplenagem."},
    {"Motorista de Caminhão", "7825-10", "Vibração de corpo inteiro;Postura inadequada;Trabalho noturno", kDriver, 0.03,
     "Dirige caminhão no transporte de cargas, confere documentos e a carga."},
    {"Motorista de Entregas", "7823-05", "Vibração de corpo inteiro;Postura inadequada", kDriver, 0.05,
     "Faz entregas urbanas com veículo leve e recolhe comprovantes."},
    {"Borracheiro", "9921-20", "Ruído contínuo ou intermitente;Levantamento e transporte de peso", "", 0.02,
     "Desmonta, conserta e monta pneus e câmaras."},
    {"Lavador de Veículos", "5199-35", "Umidade;Produtos de limpeza (álcalis)", "", 0.1,
     "Lava e higieniza veículos da frota."},
    {"Ajudante de Carga", "7832-25", "Levantamento e transporte de peso", "", 0.05,
     "Carrega e descarrega caminhões e arruma a carga."},
    {"Enfermeiro", "2235-05", "Vírus;Bactérias;Trabalho noturno", "HEMOGRAMA", 0.85,
     "Planeja e supervisiona a assistência de enfermagem aos pacientes."},
    {"Técnico de Enfermagem", "3222-05", "Vírus;Bactérias;Levantamento e transporte de peso", "HEMOGRAMA", 0.85,
     "Presta cuidados de enfermagem, administra medicamentos e faz curativos."},
    {"Auxiliar de Enfermagem", "3222-30", "Vírus;Bactérias", "", 0.85,
     "Auxilia nos cuidados de higiene, conforto e alimentação dos pacientes."},
    {"Técnico de Laboratório", "3242-05", "Vírus;Bactérias;Fungos", "", 0.7,
     "Coleta e processa amostras biológicas e opera equipamentos de análise."},
    {"Técnico em Radiologia", "3241-15", "Radiação ionizante", "", 0.5,
     "Opera equipamentos de raios X e tomografia e posiciona os pacientes."},
    {"Auxiliar de Limpeza", "5143-20", "Produtos de limpeza (álcalis);Umidade", "", 0.75,
     "Limpa e conserva ambientes, móveis e instalações sanitárias."},
    {"Cozinheiro", "5132-05", "Calor", kFood, 0.6, "Prepara refeições conforme cardápio e normas de higiene."},
    {"Copeiro", "5134-25", "Umidade", kFood, 0.7, "Prepara e serve lanches, café e bebidas; lava utensílios."},
    {"Faturista", "4132-15", "Postura inadequada", "", 0.7, "Emite faturas, confere guias e acompanha recebimentos."},
    {"Operador de Caixa", "4211-25", "Postura inadequada;Movimentos repetitivos", "", 0.8,
     "Registra vendas, recebe pagamentos e fecha o caixa."},
    {"Repositor de Mercadorias", "5211-25", "Levantamento e transporte de peso", "", 0.35,
     "Abastece gôndolas, confere validades e organiza o estoque da loja."},
    {"Empacotador", "7842-05", "Postura inadequada", "", 0.45, "Embala as mercadorias dos clientes nos caixas."},
    {"Açougueiro", "8485-10", "Frio;Umidade", kFood, 0.1,
     "Corta, desossa e porciona carnes; mantém a higiene do açougue."},
    {"Padeiro", "8483-05", "Calor", kFood, 0.25, "Prepara massas e assa pães e salgados."},
    {"Confeiteiro", "8483-10", "Calor", kFood, 0.7, "Prepara bolos, doces e tortas."},
    {"Operador de Processos Químicos", "8111-05", "Tolueno;Xileno;Benzeno", "", 0.1,
     "Controla reatores, dosagens e transferências de produtos químicos."},
    {"Auxiliar de Produção", "7842-05", "Movimentos repetitivos", "", 0.45,
     "Alimenta linhas de produção, embala e separa produtos."},
    {"Analista de Laboratório Químico", "3011-05", "Tolueno;n-Hexano", "", 0.6,
     "Analisa amostras de matérias-primas e produtos acabados."},
    {"Operador de Envase", "7841-05", "Movimentos repetitivos", "", 0.4,
     "Opera máquinas de envase, rotulagem e embalagem."},
    {"Estoquista de Câmara Fria", "4141-15", "Frio;Levantamento e transporte de peso", "", 0.2,
     "Armazena e separa produtos refrigerados e congelados."},
    {"Costureira", "7632-10", "Movimentos repetitivos;Postura inadequada", "", 0.92,
     "Costura peças em máquinas reta, overloque e galoneira."},
    {"Cortador de Tecidos", "7631-10", "Movimentos repetitivos", "", 0.4, "Enfesta e corta tecidos conforme moldes."},
    {"Passadeira", "5163-45", "Calor;Postura inadequada", "", 0.9, "Passa e dobra peças prontas."},
    {"Professor", "2312-10", "Postura inadequada", "", 0.75, "Ministra aulas, prepara atividades e avalia os alunos."},
    {"Porteiro", "5174-10", "Trabalho noturno", "", 0.15, "Controla a entrada e saída de pessoas e veículos."},
    {"Vigilante", "5173-30", "Trabalho noturno", "Acuidade visual;*Avaliação Psicológica", 0.1,
     "Zela pela segurança do patrimônio e das pessoas."},
    {"Merendeira", "5135-05", "Calor", kFood, 0.92, "Prepara e serve a merenda escolar."},
    {"Secretária Escolar", "4110-05", "Postura inadequada", "", 0.9,
     "Organiza matrículas, históricos e documentos escolares."},
    {"Frentista", "5211-35", "Postura inadequada", "", 0.3, "Abastece veículos, confere óleo e calibra pneus."},
    {"Trabalhador Rural", "6220-20", "Organofosforados e carbamatos;Levantamento e transporte de peso", "", 0.25,
     "Planta, cultiva e colhe; aplica adubos e defensivos."},
    {"Operador de Trator", "6410-15", "Ruído contínuo ou intermitente;Vibração de corpo inteiro", kDriver, 0.03,
     "Opera tratores e implementos agrícolas."},
    {"Aplicador de Defensivos", "6220-10", "Organofosforados e carbamatos", "TGO - TGP", 0.05,
     "Prepara caldas e aplica defensivos agrícolas com equipamento costal e tratorizado."},
    {"Operador de Telemarketing", "4223-05", "Postura inadequada;Ritmo excessivo e monotonia", "AUDIOMETRIA", 0.72,
     "Atende clientes por telefone, registra chamados e vendas."},
    {"Analista Contábil", "2522-10", "Postura inadequada", "", 0.6,
     "Escritura lançamentos, concilia contas e prepara balanços."},
    {"Técnico de Informática", "3171-10", "Postura inadequada;Esforço visual", "", 0.2,
     "Instala e mantém computadores, redes e sistemas."},
    {"Impressor Offset", "7662-10", "Tolueno;Ruído contínuo ou intermitente", "", 0.1,
     "Prepara e opera impressoras offset; acerta cores e registro."},
    {"Operador de Guilhotina", "7663-10", "Movimentos repetitivos", "", 0.2, "Corta papel e impressos em guilhotina."},
    {"Forneiro", "8281-10", "Calor;Monóxido de carbono", "", 0.03, "Controla a queima de peças cerâmicas nos fornos."},
    {"Operador de Prensa", "7842-05", "Poeira mineral (sílica);Movimentos repetitivos", "", 0.1,
     "Opera prensas de conformação de peças."},
    {"Operador de Pá Carregadeira", "7151-25", "Poeira mineral (sílica);Vibração de corpo inteiro", kDriver, 0.02,
     "Opera pá carregadeira na extração e no carregamento de argila."},
};

// One sector. Its agents apply to the sector as a whole and its functions column names rows of
// kFunctions, so these must be spelt exactly as in kFunctions.
struct SectorRow
{
    const char* name;
    const char* agents;
    const char* functions;
};

// The same function may appear in several sectors. For example, "Ajudante Geral" is listed under
// Produção, Pintura, Impressão and Acabamento Gráfico, and each of those sectors lists it
// separately.
const SectorRow kSectors[] = {
    {"Produção", "Ruído contínuo ou intermitente",
     "Operador de Máquinas;Soldador;Torneiro Mecânico;Ajudante Geral;Inspetor de Qualidade"},
    {"Manutenção", "", "Mecânico de Manutenção;Eletricista de Manutenção;Lubrificador"},
    {"Pintura", "Tolueno;Xileno", "Pintor Industrial;Ajudante Geral"},
    {"Almoxarifado", "", "Almoxarife;Operador de Empilhadeira;Conferente de Carga"},
    {"Administrativo", "Ausência de risco específico",
     "Auxiliar Administrativo;Assistente de Recursos Humanos;Recepcionista;Gerente Administrativo"},
    {"Obras", "Poeira mineral (sílica);Radiação não ionizante;Ruído contínuo ou intermitente",
     "Pedreiro;Servente de Obras;Carpinteiro;Armador de Ferragens;Encanador;Eletricista de Manutenção"},
    {"Equipamentos", "", "Operador de Retroescavadeira;Motorista de Caminhão"},
    {"Tráfego", "", "Motorista de Caminhão;Motorista de Entregas"},
    {"Oficina", "Ruído contínuo ou intermitente", "Mecânico de Manutenção;Borracheiro;Lavador de Veículos"},
    {"Armazém", "", "Conferente de Carga;Operador de Empilhadeira;Ajudante de Carga"},
    {"Enfermagem", "Vírus;Bactérias", "Enfermeiro;Técnico de Enfermagem;Auxiliar de Enfermagem"},
    {"Laboratório Clínico", "Vírus;Bactérias", "Técnico de Laboratório"},
    {"Radiologia", "Radiação ionizante", "Técnico em Radiologia"},
    {"Higienização", "Vírus;Bactérias", "Auxiliar de Limpeza"},
    {"Nutrição", "", "Cozinheiro;Copeiro"},
    {"Recepção", "Ausência de risco específico", "Recepcionista;Faturista"},
    {"Loja", "", "Operador de Caixa;Repositor de Mercadorias;Empacotador"},
    {"Açougue", "", "Açougueiro"},
    {"Padaria", "", "Padeiro;Confeiteiro"},
    {"Depósito", "", "Conferente de Carga;Operador de Empilhadeira;Repositor de Mercadorias"},
    {"Produção Química", "Ruído contínuo ou intermitente",
     "Operador de Processos Químicos;Auxiliar de Produção;Operador de Envase"},
    {"Laboratório de Controle", "", "Analista de Laboratório Químico;Inspetor de Qualidade"},
    {"Produção de Alimentos", "Ruído contínuo ou intermitente;Parasitas",
     "Auxiliar de Produção;Operador de Máquinas;Operador de Envase"},
    {"Câmara Fria", "Frio", "Estoquista de Câmara Fria"},
    {"Qualidade", "", "Inspetor de Qualidade;Analista de Laboratório Químico"},
    {"Costura", "Ruído contínuo ou intermitente", "Costureira;Cortador de Tecidos"},
    {"Acabamento", "", "Passadeira;Auxiliar de Produção"},
    {"Docência", "", "Professor"},
    {"Serviços Gerais", "", "Auxiliar de Limpeza;Porteiro;Vigilante"},
    {"Cantina", "", "Merendeira;Cozinheiro"},
    {"Secretaria", "Ausência de risco específico", "Secretária Escolar;Auxiliar Administrativo"},
    {"Pista", "Benzeno", "Frentista"},
    {"Troca de Óleo", "Névoas de óleo mineral", "Lubrificador"},
    {"Campo", "Radiação não ionizante;Calor", "Trabalhador Rural;Aplicador de Defensivos;Operador de Trator"},
    {"Atendimento", "", "Operador de Telemarketing"},
    {"Contabilidade", "Ausência de risco específico", "Analista Contábil;Auxiliar Administrativo"},
    {"Tecnologia da Informação", "", "Técnico de Informática"},
    {"Impressão", "Ruído contínuo ou intermitente", "Impressor Offset;Ajudante Geral"},
    {"Acabamento Gráfico", "Ruído contínuo ou intermitente", "Operador de Guilhotina;Ajudante Geral"},
    {"Fornos", "Calor", "Forneiro"},
    {"Prensagem", "Ruído contínuo ou intermitente", "Operador de Prensa"},
    {"Extração", "Poeira mineral (sílica);Ruído contínuo ou intermitente",
     "Operador de Pá Carregadeira;Motorista de Caminhão"},
    {"Segurança", "", "Vigilante;Porteiro"},
};

// One business activity. Its prefixes are upper-case words, written in the same case as
// companyNames(). The sectors column names rows of kSectors, and cnae is kept as a digit string,
// so leading zeros such as "0115600" survive.
struct ActivityRow
{
    const char* prefixes;
    const char* cnae;
    const char* sectors;
};

// Sectors are shared between activities. "Administrativo" appears in most rows, so changing that
// sector's agents or functions affects every activity that lists it.
const ActivityRow kActivities[] = {
    {"METALÚRGICA;INDÚSTRIA METALÚRGICA;ESTAMPARIA", "2599399",
     "Produção;Manutenção;Pintura;Almoxarifado;Administrativo"},
    {"CONSTRUTORA;CONSTRUÇÕES", "4120400", "Obras;Equipamentos;Almoxarifado;Administrativo"},
    {"TRANSPORTES;TRANSPORTADORA;LOGÍSTICA", "4930202", "Tráfego;Oficina;Armazém;Administrativo"},
    {"HOSPITAL;CLÍNICA;CASA DE SAÚDE", "8610101",
     "Enfermagem;Laboratório Clínico;Radiologia;Higienização;Nutrição;Recepção"},
    {"SUPERMERCADO;MERCADO", "4711302", "Loja;Açougue;Padaria;Depósito;Administrativo"},
    {"INDÚSTRIA QUÍMICA;TINTAS", "2071100",
     "Produção Química;Laboratório de Controle;Manutenção;Almoxarifado;Administrativo"},
    {"ALIMENTOS;LATICÍNIOS;FRIGORÍFICO", "1052000",
     "Produção de Alimentos;Câmara Fria;Qualidade;Manutenção;Administrativo"},
    {"CONFECÇÕES;TÊXTIL", "1412601", "Costura;Acabamento;Administrativo"},
    {"COLÉGIO;ESCOLA", "8513900", "Docência;Serviços Gerais;Cantina;Secretaria"},
    {"AUTO POSTO", "4731800", "Pista;Troca de Óleo;Loja;Administrativo"},
    {"AGROPECUÁRIA;FAZENDA", "0115600", "Campo;Oficina;Administrativo"},
    {"TELEATENDIMENTO;CONTACT CENTER", "8220200", "Atendimento;Tecnologia da Informação;Administrativo"},
    {"GRÁFICA;EDITORA", "1813001", "Impressão;Acabamento Gráfico;Administrativo"},
    {"CERÂMICA;MINERAÇÃO", "2342702", "Fornos;Prensagem;Extração;Manutenção;Administrativo"},
    {"CONTABILIDADE;ESCRITÓRIO", "6920601", "Contabilidade;Tecnologia da Informação;Administrativo"},
    {"VIGILÂNCIA;SEGURANÇA", "8011101", "Segurança;Administrativo"},
};

} // namespace

// Decodes the four static tables into the member lists, keeping the tables' row order. Each loop
// reads only its own table, so the loops could run in any order. No cross-reference is resolved at
// this point: names stay names until a lookup is made.
PracticeCatalog::PracticeCatalog()
{
    // The brace lists fill AgentInfo's fields by position, so the order here (risk, agent, exams,
    // dismissal) must match the order in which those fields are declared.
    for (const AgentRow& a : kAgents)
        m_agents << AgentInfo{QString::fromUtf8(a.risk), QString::fromUtf8(a.agent), split(a.exams),
                              split(a.dismissal)};
    // femaleShare is copied as a number. Every text column is decoded as UTF-8, and the three list
    // columns go through split(), so "" becomes an empty list.
    for (const FunctionRow& f : kFunctions)
        m_functions << FunctionInfo{
            QString::fromUtf8(f.name),    QString::fromUtf8(f.cbo), split(f.agents), split(f.exams), f.femaleShare,
            QString::fromUtf8(f.activity)};
    // Sector agents and functions stay as name lists, to be resolved later through agent() and
    // function().
    for (const SectorRow& s : kSectors)
        m_sectors << SectorInfo{QString::fromUtf8(s.name), split(s.agents), split(s.functions)};
    // Prefixes and sectors are both split on ';'. Only cnae is kept as a single string.
    for (const ActivityRow& a : kActivities)
        m_activities << ActivityInfo{split(a.prefixes), QString::fromUtf8(a.cnae), split(a.sectors)};
}

// Does a linear, case-sensitive search by exact name and returns the first match, or nullptr when
// no row matches, such as a name with different accents or spacing. The pointer refers to the
// element held in m_agents, so it stays usable only as long as the catalog and that list are left
// untouched.
const AgentInfo* PracticeCatalog::agent(const QString& name) const
{
    for (const AgentInfo& a : m_agents)
        if (a.agent == name)
            return &a;
    return nullptr;
}

// Works the same way as agent(), searching m_functions by name. For example, "Soldador" yields the
// row with cbo "7243-15", while a misspelt citation from a sector yields nullptr.
const FunctionInfo* PracticeCatalog::function(const QString& name) const
{
    for (const FunctionInfo& f : m_functions)
        if (f.name == name)
            return &f;
    return nullptr;
}

// Works the same way as agent(), searching m_sectors by name. Activities cite sectors by these
// names, so a null result means the activity text and the sector table disagree.
const SectorInfo* PracticeCatalog::sector(const QString& name) const
{
    for (const SectorInfo& s : m_sectors)
        if (s.name == name)
            return &s;
    return nullptr;
}

// Returns the five risk types in alphabetical order. They are spelt exactly as in the first column
// of kAgents, so they can be compared with AgentInfo risk values directly.
QStringList PracticeCatalog::riskTypes()
{
    return list({"Biológico", "Ergonômico", "Físico", "Químico", "Sem Risco"});
}

// Returns sixty upper-case name fragments, built anew on each call. They are in the same case as
// the activity prefixes.
QStringList PracticeCatalog::companyNames()
{
    return list({"SÃO JORGE",     "SANTA LUZIA",   "SANTA RITA",    "SÃO FRANCISCO", "BOA ESPERANÇA", "BOM JESUS",
                 "PAULISTA",      "MINEIRA",       "BANDEIRANTE",   "ESTRELA",       "PROGRESSO",     "UNIÃO",
                 "IPIRANGA",      "AURORA",        "NOVA ERA",      "TRÊS IRMÃOS",   "DO VALE",       "CENTRAL",
                 "MODELO",        "PIONEIRA",      "NACIONAL",      "BRASIL",        "ATLÂNTICO",     "HORIZONTE",
                 "PRIMAVERA",     "ALIANÇA",       "CRUZEIRO",      "PLANALTO",      "SERRA AZUL",    "RIO BRANCO",
                 "SOL NASCENTE",  "VITÓRIA",       "FLORESTA",      "ITAPUÃ",        "TIRADENTES",    "ANHANGUERA",
                 "GUARANI",       "TUPI",          "JEQUITIBÁ",     "IPÊ",           "ARAUCÁRIA",     "SANTA CLARA",
                 "SÃO BENTO",     "SANTO ANTÔNIO", "NOSSA SENHORA", "ESPERANÇA",     "BELA VISTA",    "MONTE ALEGRE",
                 "VALE VERDE",    "CAMPO BELO",    "PORTO SEGURO",  "TERRA NOVA",    "BOA VISTA",     "RIO DOCE",
                 "SÃO CRISTÓVÃO", "SANTA MARIA",   "PAINEIRAS",     "COLINAS",       "SERRANA",       "LITORAL"});
}

// Returns sample past-history sentences, each a complete sentence ending in a full stop, ready to
// store as record text. The first item is the negative answer.
QStringList PracticeCatalog::pastHistory()
{
    return list({"Nega doenças prévias.", "Apendicectomia em 2010.", "Fratura de antebraço direito em 2015.",
                 "Hipertensão arterial controlada.", "Diabetes mellitus tipo 2.", "Asma na infância.",
                 "Cirurgia de hérnia inguinal.", "Colecistectomia.", "Dengue em 2019.",
                 "COVID-19 em 2021, sem sequelas.", "Lombalgia recorrente.", "Cesariana.", "Sinusite crônica.",
                 "Gastrite."});
}

// Returns sample family-history sentences. The first item, "Nega.", is the negative answer.
QStringList PracticeCatalog::familyHistory()
{
    return list({"Nega.", "Pai hipertenso.", "Mãe diabética.", "Pais hipertensos.", "Avó com câncer de mama.",
                 "Pai falecido de infarto.", "Irmão com asma.", "Mãe com hipotireoidismo."});
}

// Returns sample allergy answers. The first item is the negative answer and the rest name one
// allergen each.
QStringList PracticeCatalog::allergies()
{
    return list({"Nega alergias.", "Dipirona.", "Penicilina.", "Frutos do mar.", "Poeira.", "Sulfa.", "Látex.",
                 "Anti-inflamatórios."});
}

// Returns sample current diseases. The first item, "Nenhuma.", stands for none.
QStringList PracticeCatalog::currentDiseases()
{
    return list({"Nenhuma.", "Hipertensão arterial.", "Diabetes.", "Hipotireoidismo.", "Rinite alérgica.",
                 "Depressão em tratamento.", "Dislipidemia."});
}

// Returns sample medications, most with a dose. The first item, "Nenhuma.", stands for none.
QStringList PracticeCatalog::medications()
{
    return list({"Nenhuma.", "Losartana 50 mg.", "Metformina 850 mg.", "Levotiroxina 50 mcg.", "Sinvastatina 20 mg.",
                 "Anticoncepcional oral.", "Hidroclorotiazida 25 mg.", "Omeprazol 20 mg."});
}

// Returns short free-text notes, each ending in a full stop.
QStringList PracticeCatalog::photoNotes()
{
    return list({"Usa óculos.", "Canhoto.", "Tatuagem no braço direito.", "Cicatriz na mão esquerda.",
                 "Usa aparelho auditivo.", "Barba.", "Usa lentes de contato."});
}

// Returns vaccine names without a trailing full stop, unlike the sentence lists above.
QStringList PracticeCatalog::vaccines()
{
    return list({"Antitetânica", "Hepatite B", "Febre amarela", "Influenza", "COVID-19", "Tríplice viral",
                 "Dupla adulto (dT)"});
}

// Returns sample examination findings, mixing normal results with abnormal ones. Each item is a
// complete sentence.
QStringList PracticeCatalog::findings()
{
    return list({"Sem alterações.", "Micose interdigital.", "Cárie dentária.", "Usa óculos para leitura.", "Rinite.",
                 "Murmúrio vesicular presente, sem ruídos.", "PA elevada no momento do exame.",
                 "Varizes de membros inferiores.", "Abdome flácido, indolor.", "Dor à palpação lombar.",
                 "Orientado, calmo.", "Bom estado geral."});
}

// Returns sample guidance sentences, ranging from follow-up advice to removal from exposure and a
// weight restriction.
QStringList PracticeCatalog::guidance()
{
    return list({"Orientado a procurar acompanhamento médico para controle da pressão arterial.",
                 "Encaminhado ao oftalmologista.", "Recomenda-se reavaliação em 90 dias.",
                 "Orientado sobre o uso correto do protetor auricular.",
                 "Afastado das atividades com exposição até nova avaliação.",
                 "Restrição para levantamento de peso acima de 10 kg."});
}

// Returns injury descriptions without a trailing full stop. Each names the kind of harm and the
// body part.
QStringList PracticeCatalog::injuries()
{
    return list({"Corte na mão esquerda", "Contusão no joelho direito", "Entorse do tornozelo esquerdo",
                 "Queimadura no antebraço", "Corpo estranho no olho direito", "Fratura do dedo indicador",
                 "Lombalgia aguda após esforço"});
}

// Returns accident narratives, each a full sentence ending in a full stop.
QStringList PracticeCatalog::accidentTexts()
{
    return list({"Ao manusear chapa metálica sem luvas sofreu corte na mão.",
                 "Escorregou no piso molhado do setor e caiu.", "Durante a descarga, a caixa caiu sobre o pé.",
                 "Ao operar a máquina teve o dedo atingido pela prensa.", "Fagulha de esmerilhadeira atingiu o olho.",
                 "Queda de escada durante serviço de manutenção."});
}

// Returns upper-case names of places of care, written in the same case as companyNames().
QStringList PracticeCatalog::hospitals()
{
    return list({"SANTA CASA DE MISERICÓRDIA", "HOSPITAL MUNICIPAL", "PRONTO-SOCORRO CENTRAL", "UPA 24 HORAS",
                 "HOSPITAL SÃO LUCAS", "HOSPITAL REGIONAL"});
}

// Returns short booking notes, each ending in a full stop.
QStringList PracticeCatalog::bookingMessages()
{
    return list({"Trazer exames anteriores.", "Jejum de 8 horas para a coleta.", "Remarcado a pedido da empresa.",
                 "Apresentar carteira de vacinação.", "Chegou sem guia da empresa.",
                 "Retorno com resultado de exames."});
}

// Returns six upper-case names, each with a title prefix and each built anew per call.
QStringList PracticeCatalog::physicianNames()
{
    return list({"DRA. HELENA MARQUES DE ANDRADE", "DR. PAULO ROBERTO SIQUEIRA", "DRA. CRISTINA VASCONCELOS",
                 "DR. MÁRCIO TAVARES LEITE", "DRA. BEATRIZ CAMARGO", "DR. RAFAEL DUARTE NOGUEIRA"});
}

} // namespace quelvo::datagen
