/*
  Base schema: database-side routines and the report view.

  No tables. Objects, by area:
  Workers:
    FCODIFONPT_BR             phonetic code of a name (function)
    TRIG_CADASTRO_FONEMA      keeps CADASTRO.FONEMA_NOME (trigger)
    PROC_DEL_CADASTRO         deletes a worker (procedure)
  Jobs:
    PROC_DEL_TRABALHO         deletes a job (procedure)
  Exams:
    PROC_DEL_EMO              deletes an exam (procedure)
  Management reports:
    RELATORIO23               one row per exam and function-history entry (view)

  Uses tables of 10-registry-companies-jobs.sql and
  20-exams-tests-management.sql.
*/

/* ---------------------------------------------------------------------------
   Phonetic code of a name (Brazilian Portuguese)
   --------------------------------------------------------------------------- */

/* FCODIFONPT_BR(TEXTO) returns a code such that names that sound alike get the
   same code. CADASTRO.FONEMA_NOME holds the code of NOME; the phonetic search
   looks for the code of the typed text inside it.

   1. Normalisation: letters are upper-cased and stripped of accents
      (WIN1252); C-cedilla becomes S, N-tilde becomes NH, Y becomes I and W
      becomes V. Apostrophes are dropped (D'AVILA = DAVILA); any other
      character separates words. A letter repeated at once counts once
      (ANNA = ANA, ELLEN = ELEN, SS = S).
   2. Words DA, DE, DO, DAS, DOS and E are left out. The code of a name is the
      codes of its words joined by single spaces, cut to 50 characters.
   3. Each word is coded letter by letter:
        vowels A E I O U   kept
        H                  silent (HELEN = ELEN, THIAGO = TIAGO); after N or
                           L it marks the palatal sound: NH -> NY, LH -> LY
        C                  S before E/I; CH -> X (K before a consonant:
                           CHRISTINA = CRISTINA); otherwise K
        Q                  K; QU before E/I -> K (QUELI = KELI)
        G                  J before E/I; GU before E/I -> G; GH -> G
        S, Z               S (SOUZA = SOUSA, LUIZ = LUIS); SC before E/I -> S;
                           SH and SCH -> X
        P                  PH -> F (PHILIPE = FILIPE)
        M                  N at the end of a word or before a consonant
                           (WILLIAM = WILLIAN, JOAQUIM = JOAQUIN)
        X, K, B, D, F, J, L, N, R, T, V   kept
      A code letter equal to the one just written is not repeated.
   4. The phonetic search passes the typed text between '%' signs. When the
      text ends with '%' right after a letter, its last word may be
      incomplete: that word is coded only as far as the letters typed decide
      the code (a final C, G, Q, S, P or M waits for the next letter), and a
      last word that may still become one of the words left out (D, DA, DE,
      DO, DAS, DOS, E) is left out as well. The code of a typed beginning of
      a name is then contained in the code of the whole name.
   5. NULL gives NULL; a text without letters gives ''. A text with letters
      that gives no code (only the words left out, or a last letter still
      waiting, as in '%ZZZZZZZZZ%') gives '?', which no name's code contains,
      so such a search lists nothing. */

SET TERM ^ ;

CREATE OR ALTER FUNCTION FCODIFONPT_BR (TEXTO VARCHAR(1000) CHARACTER SET WIN1252)
RETURNS VARCHAR(50) CHARACTER SET WIN1252
AS
  DECLARE VARIABLE S VARCHAR(2100) CHARACTER SET WIN1252;   /* normalised text */
  DECLARE VARIABLE W VARCHAR(2100) CHARACTER SET WIN1252;   /* current word */
  DECLARE VARIABLE C VARCHAR(2100) CHARACTER SET WIN1252;   /* code of the word */
  DECLARE VARIABLE R VARCHAR(4200) CHARACTER SET WIN1252;   /* code of the text */
  DECLARE VARIABLE T VARCHAR(2) CHARACTER SET WIN1252;
  DECLARE VARIABLE X CHAR(1) CHARACTER SET WIN1252;
  DECLARE VARIABLE X1 VARCHAR(1) CHARACTER SET WIN1252;
  DECLARE VARIABLE X2 VARCHAR(1) CHARACTER SET WIN1252;
  DECLARE VARIABLE LC VARCHAR(1) CHARACTER SET WIN1252;     /* last letter written */
  DECLARE VARIABLE O VARCHAR(1) CHARACTER SET WIN1252;      /* letter to write */
  DECLARE VARIABLE N INTEGER;
  DECLARE VARIABLE L INTEGER;
  DECLARE VARIABLE I INTEGER;
  DECLARE VARIABLE P INTEGER;
  DECLARE VARIABLE E INTEGER;
  DECLARE VARIABLE V INTEGER;
  DECLARE VARIABLE STP INTEGER;
  DECLARE VARIABLE OPEN_END SMALLINT;   /* text ends with '%' after a letter */
  DECLARE VARIABLE PARTIAL SMALLINT;    /* the word being coded may go on */
BEGIN
  IF (TEXTO IS NULL) THEN
    RETURN NULL;

  /* 1. Normalisation */
  N = CHAR_LENGTH(TEXTO);
  OPEN_END = 0;
  WHILE (N > 0 AND SUBSTRING(TEXTO FROM N FOR 1) = '%') DO
  BEGIN
    N = N - 1;
    OPEN_END = 1;
  END
  S = '';
  LC = ' ';
  I = 1;
  WHILE (I <= N) DO
  BEGIN
    V = ASCII_VAL(SUBSTRING(TEXTO FROM I FOR 1));
    IF (V BETWEEN 97 AND 122) THEN
      V = V - 32;
    IF (V BETWEEN 65 AND 90) THEN
    BEGIN
      /* plain letter */
      IF (V = 89) THEN X = 'I';
      ELSE IF (V = 87) THEN X = 'V';
      ELSE X = ASCII_CHAR(V);
      IF (X <> LC) THEN
      BEGIN
        S = S || X;
        LC = X;
      END
    END
    ELSE
    BEGIN
      /* accented letter, apostrophe (T = '-') or separator (T = ' ') */
      IF (V BETWEEN 224 AND 254 AND V <> 247) THEN
        V = V - 32;
      IF (V BETWEEN 192 AND 197) THEN T = 'A';
      ELSE IF (V = 198) THEN T = 'AE';
      ELSE IF (V = 199) THEN T = 'S';
      ELSE IF (V BETWEEN 200 AND 203) THEN T = 'E';
      ELSE IF (V BETWEEN 204 AND 207) THEN T = 'I';
      ELSE IF (V = 208) THEN T = 'D';
      ELSE IF (V = 209) THEN T = 'NH';
      ELSE IF (V BETWEEN 210 AND 214 OR V = 216) THEN T = 'O';
      ELSE IF (V BETWEEN 217 AND 220) THEN T = 'U';
      ELSE IF (V = 221 OR V = 255 OR V = 159) THEN T = 'I';
      ELSE IF (V = 222) THEN T = 'T';
      ELSE IF (V = 223) THEN T = 'S';
      ELSE IF (V = 138 OR V = 154) THEN T = 'X';
      ELSE IF (V = 142 OR V = 158) THEN T = 'J';
      ELSE IF (V = 140 OR V = 156) THEN T = 'OE';
      ELSE IF (V IN (39, 96, 145, 146, 180)) THEN T = '-';
      ELSE T = ' ';

      IF (T = ' ') THEN
      BEGIN
        IF (LC <> ' ') THEN
        BEGIN
          S = S || ' ';
          LC = ' ';
        END
      END
      ELSE IF (T <> '-') THEN
      BEGIN
        X = SUBSTRING(T FROM 1 FOR 1);
        IF (X <> LC) THEN
        BEGIN
          S = S || X;
          LC = X;
        END
        IF (CHAR_LENGTH(T) = 2) THEN
        BEGIN
          X = SUBSTRING(T FROM 2 FOR 1);
          IF (X <> LC) THEN
          BEGIN
            S = S || X;
            LC = X;
          END
        END
      END
    END
    I = I + 1;
  END
  IF (LC = ' ') THEN
    OPEN_END = 0;

  /* 2. Words */
  R = '';
  N = CHAR_LENGTH(S);
  P = 1;
  WHILE (P <= N) DO
  BEGIN
    E = POSITION(' ', S, P);
    IF (E = 0) THEN
      E = N + 1;
    W = SUBSTRING(S FROM P FOR E - P);
    L = E - P;
    P = E + 1;
    PARTIAL = IIF(OPEN_END = 1 AND E > N, 1, 0);

    IF (L > 0 AND W NOT IN ('DA', 'DE', 'DO', 'DAS', 'DOS', 'E')
        AND (PARTIAL = 0 OR W <> 'D')) THEN
    BEGIN
      /* 3. Letters of one word */
      C = '';
      LC = '';
      I = 1;
      WHILE (I <= L) DO
      BEGIN
        X = SUBSTRING(W FROM I FOR 1);
        STP = 1;
        O = X;
        IF (X NOT IN ('A', 'E', 'I', 'O', 'U')) THEN
        BEGIN
          X1 = SUBSTRING(W FROM I + 1 FOR 1);
          IF (X = 'H') THEN
          BEGIN
            IF (I > 1 AND SUBSTRING(W FROM I - 1 FOR 1) IN ('N', 'L')) THEN
              O = 'Y';
            ELSE
              O = '';
          END
          ELSE IF (X = 'C') THEN
          BEGIN
            IF (X1 = '') THEN
            BEGIN
              IF (PARTIAL = 1) THEN LEAVE;
              O = 'K';
            END
            ELSE IF (X1 IN ('E', 'I')) THEN
              O = 'S';
            ELSE IF (X1 = 'H') THEN
            BEGIN
              X2 = SUBSTRING(W FROM I + 2 FOR 1);
              IF (X2 = '' AND PARTIAL = 1) THEN LEAVE;
              IF (X2 = '' OR X2 IN ('A', 'E', 'I', 'O', 'U')) THEN
                O = 'X';
              ELSE
                O = 'K';
              STP = 2;
            END
            ELSE
              O = 'K';
          END
          ELSE IF (X = 'Q') THEN
          BEGIN
            O = 'K';
            IF (X1 = '') THEN
            BEGIN
              IF (PARTIAL = 1) THEN LEAVE;
            END
            ELSE IF (X1 = 'U') THEN
            BEGIN
              X2 = SUBSTRING(W FROM I + 2 FOR 1);
              IF (X2 = '' AND PARTIAL = 1) THEN LEAVE;
              IF (X2 IN ('E', 'I')) THEN
                STP = 2;
            END
          END
          ELSE IF (X = 'G') THEN
          BEGIN
            O = 'G';
            IF (X1 = '') THEN
            BEGIN
              IF (PARTIAL = 1) THEN LEAVE;
            END
            ELSE IF (X1 IN ('E', 'I')) THEN
              O = 'J';
            ELSE IF (X1 = 'H') THEN
              STP = 2;
            ELSE IF (X1 = 'U') THEN
            BEGIN
              X2 = SUBSTRING(W FROM I + 2 FOR 1);
              IF (X2 = '' AND PARTIAL = 1) THEN LEAVE;
              IF (X2 IN ('E', 'I')) THEN
                STP = 2;
            END
          END
          ELSE IF (X = 'S' OR X = 'Z') THEN
          BEGIN
            O = 'S';
            IF (X1 = '') THEN
            BEGIN
              IF (PARTIAL = 1) THEN LEAVE;
            END
            ELSE IF (X1 = 'H' AND X = 'S') THEN
            BEGIN
              O = 'X';
              STP = 2;
            END
            ELSE IF (X1 = 'C' AND X = 'S') THEN
            BEGIN
              X2 = SUBSTRING(W FROM I + 2 FOR 1);
              IF (X2 = '' AND PARTIAL = 1) THEN LEAVE;
              IF (X2 IN ('E', 'I')) THEN
                STP = 2;
              ELSE IF (X2 = 'H') THEN
              BEGIN
                O = 'X';
                STP = 3;
              END
            END
          END
          ELSE IF (X = 'P') THEN
          BEGIN
            IF (X1 = '') THEN
            BEGIN
              IF (PARTIAL = 1) THEN LEAVE;
            END
            ELSE IF (X1 = 'H') THEN
            BEGIN
              O = 'F';
              STP = 2;
            END
          END
          ELSE IF (X = 'M') THEN
          BEGIN
            IF (X1 = '') THEN
            BEGIN
              IF (PARTIAL = 1) THEN LEAVE;
              O = 'N';
            END
            ELSE IF (X1 NOT IN ('A', 'E', 'I', 'O', 'U', 'H')) THEN
              O = 'N';
          END
        END

        IF (O <> '' AND O <> LC) THEN
        BEGIN
          C = C || O;
          LC = O;
        END
        I = I + STP;
      END

      IF (C <> '') THEN
      BEGIN
        IF (R <> '') THEN
          R = R || ' ';
        R = R || C;
      END
    END
  END

  /* Letters but nothing to code: a code that no name's code contains */
  IF (R = '' AND S <> '') THEN
    RETURN '?';
  RETURN TRIM(TRAILING FROM SUBSTRING(R FROM 1 FOR 50));
END^

SET TERM ; ^

/* ---------------------------------------------------------------------------
   FONEMA_NOME follows NOME
   --------------------------------------------------------------------------- */

/* Recomputed on insert, whenever NOME changes, and whenever a client writes
   FONEMA_NOME itself, so the column always holds the code of the name. */
SET TERM ^ ;

CREATE OR ALTER TRIGGER TRIG_CADASTRO_FONEMA FOR CADASTRO
ACTIVE BEFORE INSERT OR UPDATE POSITION 10
AS
BEGIN
  IF (INSERTING) THEN
    NEW.FONEMA_NOME = FCODIFONPT_BR(NEW.NOME);
  ELSE IF (NEW.NOME IS DISTINCT FROM OLD.NOME
           OR NEW.FONEMA_NOME IS DISTINCT FROM OLD.FONEMA_NOME
           OR NEW.FONEMA_NOME IS NULL) THEN
    NEW.FONEMA_NOME = FCODIFONPT_BR(NEW.NOME);
END^

SET TERM ; ^

/* ---------------------------------------------------------------------------
   Deletion of exams, jobs and workers
   --------------------------------------------------------------------------- */

/* DEFINITIVO = 'N' (the program's only use), NULL or any value but 'S':
   deletion by flag. The row gets its ..._APAGADO flag set to 'S' and leaves
   every list and search; nothing is removed, so the clinical record stays
   available for the legal retention period. A job's exams and a worker's
   jobs and exams are flagged with it, so no listed row hangs off a deleted
   one.
   DEFINITIVO = 'S': the rows are removed for good. An exam goes with its
   nested rows (results, conclusion, conducts, CAT, audiometry, spirometry,
   vision, prescriptions, questionnaires), which follow it by their foreign
   keys; a job goes with its exams and its own nested rows (function history,
   risks, conducts, reference audiometry); a worker goes with his jobs and his
   own nested rows. Rows kept elsewhere that still point to the row (receipts
   of a worker) make the database refuse the whole call, and nothing is
   removed.
   An unknown CODIGO changes nothing. */

SET TERM ^ ;

CREATE OR ALTER PROCEDURE PROC_DEL_EMO (CODIGO INTEGER, DEFINITIVO CHAR(1))
AS
BEGIN
  IF (DEFINITIVO = 'S') THEN
    DELETE FROM EMO WHERE EMOID = :CODIGO;
  ELSE
    UPDATE EMO SET EMO_APAGADO = 'S'
     WHERE EMOID = :CODIGO;
END^

CREATE OR ALTER PROCEDURE PROC_DEL_TRABALHO (CODIGO INTEGER, DEFINITIVO CHAR(1))
AS
BEGIN
  IF (DEFINITIVO = 'S') THEN
  BEGIN
    DELETE FROM EMO WHERE TRABALHOID = :CODIGO;
    DELETE FROM TRABALHO WHERE TRABALHOID = :CODIGO;
  END
  ELSE
  BEGIN
    UPDATE EMO SET EMO_APAGADO = 'S'
     WHERE TRABALHOID = :CODIGO AND EMO_APAGADO IS DISTINCT FROM 'S';
    UPDATE TRABALHO SET TRABALHO_APAGADO = 'S'
     WHERE TRABALHOID = :CODIGO;
  END
END^

CREATE OR ALTER PROCEDURE PROC_DEL_CADASTRO (CODIGO INTEGER, DEFINITIVO CHAR(1))
AS
DECLARE VARIABLE TID INTEGER;
BEGIN
  FOR SELECT TRABALHOID FROM TRABALHO WHERE NOMEID = :CODIGO INTO :TID DO
    EXECUTE PROCEDURE PROC_DEL_TRABALHO (:TID, :DEFINITIVO);
  IF (DEFINITIVO = 'S') THEN
    DELETE FROM CADASTRO WHERE NOMEID = :CODIGO;
  ELSE
    UPDATE CADASTRO SET CADASTRO_APAGADO = 'S'
     WHERE NOMEID = :CODIGO;
END^

SET TERM ; ^

/* ---------------------------------------------------------------------------
   Report rows of the management reports
   --------------------------------------------------------------------------- */

/* One row per exam and per function-history entry of the exam's job; only
   exams with a conclusion row, jobs with a conducts row and history rows
   with a sector and a function appear (inner joins). */
CREATE VIEW RELATORIO23 (
    NOMEID, NOME, SEXO,
    TRABALHOID, FIRMAID,
    EMOID, DATA, TIPO, EMO_APAGADO,
    AVALIACAO, RETORNO, CONDICAO,
    CB2, CB3, CB5,
    FIRMA,
    FUNCAOANTID, DINICIO,
    FUNCAO,
    SETOR)
AS
SELECT C.NOMEID, C.NOME, C.SEXO,
       T.TRABALHOID, T.FIRMAID,
       E.EMOID, E.DATA, E.TIPO, E.EMO_APAGADO,
       A.AVALIACAO, A.RETORNO, A.CONDICAO,
       D.CB2, D.CB3, D.CB5,
       F.FIRMA,
       H.FUNCAOANTID, H.DINICIO,
       U.FUNCAO,
       S.SETOR
  FROM FIRMA F
 INNER JOIN TRABALHO T ON T.FIRMAID = F.FIRMAID
 INNER JOIN CADASTRO C ON C.NOMEID = T.NOMEID
 INNER JOIN EMO E ON E.TRABALHOID = T.TRABALHOID
 INNER JOIN AVALIACAO A ON A.EMOID = E.EMOID
 INNER JOIN CONDUTAS D ON D.TRABALHOID = T.TRABALHOID
 INNER JOIN FUNCAOANT H ON H.TRABALHOID = T.TRABALHOID
 INNER JOIN FUNCAO U ON U.FUNCAOID = H.FUNCAOID
 INNER JOIN SETOR S ON S.SETORID = H.SETORID;

COMMIT;
