-- Structure of the working database (Bases/Base-cl.db). The build turns this
-- script into the blank template BDBlanco.db, which becomes a new working
-- database and is the reference structure of a version update.
--
-- Declared types as the database layer reads them: BOOLEAN yes/no (0/1),
-- SMALLINT a 16-bit whole number, INTEGER a 32-bit one, SINGLE and DOUBLE
-- numbers with decimals, DATE a day (ISO text), TIME a time of day, TEXT(n)
-- a text of at most n characters, TEXT an unlimited text. An autonumber is
-- INTEGER PRIMARY KEY AUTOINCREMENT. Yes/no columns are never Null.
--
-- Keys state each row's identity; key texts compare without regard to case,
-- as the program's searches do. The relations make a parent's rows take
-- their dependants with them: an entity its producers, a producer its
-- farms, establishments, origins and tanks, a farm everything kept per farm,
-- an animal its events and production, a test day its production (which
-- also follows a change of its date), a tank its stock and purchases, a
-- lotting scheme its lots, a user report its columns and conditions.
-- No custom collation appears here, so a plain sqlite3 reads the file.

-- Organisation ------------------------------------------------------------

CREATE TABLE Entidades (
  N_Entidad            INTEGER NOT NULL,
  Nombre_Ent           TEXT(35),
  Direccion_Ent        TEXT(35),
  Localidad_Ent        TEXT(50),
  Provincia_Ent        TEXT(50),
  Codigo_Postal_Ent    TEXT(16),
  Telefono_Ent         TEXT(30),
  Control_Oficial_SiNo BOOLEAN NOT NULL DEFAULT 0,
  Fecha_Alta           DATE,
  PRIMARY KEY (N_Entidad)
);

CREATE TABLE Productores (
  N_Entidad          INTEGER NOT NULL,
  N_Productor        INTEGER NOT NULL,
  Nombre_Prod        TEXT(50),
  Direccion_Prod     TEXT(35),
  Localidad_Prod     TEXT(50),
  Provincia_Prod     TEXT(50),
  Codigo_Postal_Prod TEXT(16),
  Telefono_Prod      TEXT(30),
  Fecha_Alta         DATE,
  PRIMARY KEY (N_Entidad, N_Productor),
  FOREIGN KEY (N_Entidad) REFERENCES Entidades (N_Entidad)
    ON UPDATE CASCADE ON DELETE CASCADE
);

CREATE TABLE Establecimientos (
  N_Entidad   INTEGER NOT NULL,
  N_Productor INTEGER NOT NULL,
  Nombre_Est  TEXT(50) NOT NULL COLLATE NOCASE,
  Prefijo_Est TEXT(10),
  Fecha_Alta  DATE,
  PRIMARY KEY (N_Entidad, N_Productor, Nombre_Est),
  FOREIGN KEY (N_Entidad, N_Productor) REFERENCES Productores (N_Entidad, N_Productor)
    ON UPDATE CASCADE ON DELETE CASCADE
);

CREATE TABLE Tambos (
  N_Entidad                    INTEGER NOT NULL,
  N_Productor                  INTEGER NOT NULL,
  N_Tambo                      INTEGER NOT NULL,
  Nombre_Est                   TEXT(50),
  Prefijo_Est                  TEXT(10),
  Fecha_Alta                   DATE,
  Fecha_Suspension             DATE,
  Fin_Suspension               DATE,
  N_Termo                      SMALLINT,
  Direccion_Tambo              TEXT(35),
  Telefono_Tambo               TEXT(30),
  Localidad_Tambo              TEXT(50),
  Provincia_Tambo              TEXT(50),
  Codigo_Postal_Tambo          TEXT(16),
  Cod_Circuito                 SMALLINT,
  N_Inspector                  SMALLINT,
  Hectareas_Total              SINGLE,
  Hectareas_Vac_Lech           SINGLE,
  Llevar_Prod_Reprod           SMALLINT,
  Servicio_Natural             BOOLEAN NOT NULL DEFAULT 0,
  Stock_Semen_SiNo             BOOLEAN NOT NULL DEFAULT 0,
  Analisis_Grasa_SiNo          BOOLEAN NOT NULL DEFAULT 0,
  Analisis_Prot_SiNo           BOOLEAN NOT NULL DEFAULT 0,
  Analisis_Lact_SiNo           BOOLEAN NOT NULL DEFAULT 0,
  Analisis_Cel_Som_SiNo        BOOLEAN NOT NULL DEFAULT 0,
  Tipo_Muestra_Grasa           SMALLINT,
  Tipo_Muestra_Proteinas       SMALLINT,
  Tipo_Muestra_Lactosa         SMALLINT,
  Tipo_Muestra_Cel_Som         SMALLINT,
  N_Ordenes                    SMALLINT,
  Hora1_Ordene                 TIME,
  Hora2_Ordene                 TIME,
  Hora3_Ordene                 TIME,
  Tipo_Ordene                  SMALLINT,
  Tipo_Control                 SMALLINT,
  Cargar_Comentario_SiNo       BOOLEAN NOT NULL DEFAULT 0,
  Cargar_Responsable_SiNo      BOOLEAN NOT NULL DEFAULT 0,
  Realiza_Loteo_SiNo           BOOLEAN NOT NULL DEFAULT 0,
  Borrador_Por_Nombre_SiNo     BOOLEAN NOT NULL DEFAULT 0,
  Vacas_Secas_En_Borrador_SiNo BOOLEAN NOT NULL DEFAULT 0,
  Listado_VAP_7MesesA          BOOLEAN NOT NULL DEFAULT 0,
  Cod_loteo_Actual             INTEGER,
  Lote_animales_Actual         SMALLINT,
  Fecha_Ultimo_Loteo           DATE,
  Fecha_Ante_Ultimo_Loteo      DATE,
  Rehacer_Loteo                BOOLEAN NOT NULL DEFAULT 0,
  Actualizar_loteo             BOOLEAN NOT NULL DEFAULT 0,
  Recuento_Alto                INTEGER,
  No_Retorno_Servicio          INTEGER,
  Librado_Servicio             INTEGER,
  Celo_Posparto                INTEGER,
  Minimo_Ciclo_Estral          INTEGER,
  Maximo_Ciclo_Estral          INTEGER,
  Exa_Puerp_SiNo               BOOLEAN NOT NULL DEFAULT 0,
  Exa_Puerp_Vacas              INTEGER,
  Exa_Preserv_Vaq_SiNo         BOOLEAN NOT NULL DEFAULT 0,
  Exa_Preserv_Vaq_Edad         INTEGER,
  Dias_Abiertos                INTEGER,
  DiasNoCeloVN                 INTEGER,
  Vaca_Repetidora              INTEGER,
  Aviso_Parto                  INTEGER,
  Secado_Prenez                INTEGER,
  Secado_Produccion_Prenada    SINGLE,
  Secado_Vacias_Dias_SiNo      BOOLEAN NOT NULL DEFAULT 0,
  Secado_Vacias_Dias           INTEGER,
  Secado_Vacias_Prod           INTEGER,
  Minimo_Gestacion             INTEGER,
  Maximo_Gestacion             INTEGER,
  Periodicidad_Visita          INTEGER,
  PRIMARY KEY (N_Entidad, N_Productor, N_Tambo),
  FOREIGN KEY (N_Entidad, N_Productor) REFERENCES Productores (N_Entidad, N_Productor)
    ON UPDATE CASCADE ON DELETE CASCADE
);

-- Field staff and per-farm registers ---------------------------------------

CREATE TABLE Inspectores (
  N_Inspector        SMALLINT NOT NULL,
  Nombre_Insp        TEXT(50),
  Direccion_Insp     TEXT(35),
  Localidad_Insp     TEXT(50),
  Provincia_Insp     TEXT(50),
  Codigo_Postal_Insp TEXT(16),
  Telefono_Insp      TEXT(30),
  Tipo_Doc           SMALLINT,
  N_Doc              INTEGER,
  Oculto             BOOLEAN NOT NULL DEFAULT 0,
  PRIMARY KEY (N_Inspector)
);

CREATE TABLE Laboratoristas (
  N_Laboratorista   SMALLINT NOT NULL,
  Nombre_Lab        TEXT(50),
  Direccion_Lab     TEXT(35),
  Localidad_Lab     TEXT(50),
  Provincia_Lab     TEXT(50),
  Codigo_Postal_Lab TEXT(16),
  Telefono_Lab      TEXT(30),
  Tipo_Doc          SMALLINT,
  N_Doc             INTEGER,
  Oculto            BOOLEAN NOT NULL DEFAULT 0,
  PRIMARY KEY (N_Laboratorista)
);

CREATE TABLE Responsables (
  N_Entidad          INTEGER NOT NULL,
  N_Productor        INTEGER NOT NULL,
  N_Tambo            INTEGER NOT NULL,
  N_Responsable      SMALLINT NOT NULL,
  Nombre_Responsable TEXT(35),
  PRIMARY KEY (N_Entidad, N_Productor, N_Tambo, N_Responsable),
  FOREIGN KEY (N_Entidad, N_Productor, N_Tambo) REFERENCES Tambos (N_Entidad, N_Productor, N_Tambo)
    ON UPDATE CASCADE ON DELETE CASCADE
);

CREATE TABLE Inseminadores (
  N_Entidad          INTEGER NOT NULL,
  N_Productor        INTEGER NOT NULL,
  N_Tambo            INTEGER NOT NULL,
  N_Inseminador      SMALLINT NOT NULL,
  Nombre_Inseminador TEXT(35),
  PRIMARY KEY (N_Entidad, N_Productor, N_Tambo, N_Inseminador),
  FOREIGN KEY (N_Entidad, N_Productor, N_Tambo) REFERENCES Tambos (N_Entidad, N_Productor, N_Tambo)
    ON UPDATE CASCADE ON DELETE CASCADE
);

CREATE TABLE Toros_Servicio_Natural (
  N_Entidad            INTEGER NOT NULL,
  N_Productor          INTEGER NOT NULL,
  N_Tambo              INTEGER NOT NULL,
  N_Toro               INTEGER NOT NULL,
  Nombre               TEXT(50),
  RP                   TEXT(8),
  Fecha_Nacimiento     DATE,
  Fecha_Alta           DATE,
  Muerto_O_Vendido     BOOLEAN NOT NULL DEFAULT 0,
  Fecha_Muerte_O_Venta DATE,
  PRIMARY KEY (N_Entidad, N_Productor, N_Tambo, N_Toro),
  FOREIGN KEY (N_Entidad, N_Productor, N_Tambo) REFERENCES Tambos (N_Entidad, N_Productor, N_Tambo)
    ON UPDATE CASCADE ON DELETE CASCADE
);

CREATE TABLE Circuitos (
  Cod_Circuito    SMALLINT NOT NULL,
  Nombre_Circuito TEXT(20),
  PRIMARY KEY (Cod_Circuito)
);

-- Look-up lists -----------------------------------------------------------

CREATE TABLE Provincias (
  Nombre_Provincia TEXT(50) NOT NULL COLLATE NOCASE,
  PRIMARY KEY (Nombre_Provincia)
);

CREATE TABLE Localidades (
  Nombre_Provincia TEXT(50) NOT NULL COLLATE NOCASE,
  Nombre_Localidad TEXT(50) NOT NULL COLLATE NOCASE,
  PRIMARY KEY (Nombre_Provincia, Nombre_Localidad)
);

CREATE TABLE Centros_Inseminacion (
  Centro_Inseminacion TEXT(50) NOT NULL COLLATE NOCASE,
  PRIMARY KEY (Centro_Inseminacion)
);

CREATE TABLE Origenes_Animales (
  Cod_Origen  INTEGER PRIMARY KEY AUTOINCREMENT,
  N_Entidad   INTEGER NOT NULL,
  N_Productor INTEGER NOT NULL,
  Descripcion TEXT(50),
  FOREIGN KEY (N_Entidad, N_Productor) REFERENCES Productores (N_Entidad, N_Productor)
    ON UPDATE CASCADE ON DELETE CASCADE
);
CREATE INDEX Origenes_Animales_Productor ON Origenes_Animales (N_Entidad, N_Productor);

-- Animals and events ------------------------------------------------------

CREATE TABLE Animales (
  N_Entidad          INTEGER NOT NULL,
  N_Productor        INTEGER NOT NULL,
  N_Tambo            INTEGER NOT NULL,
  RP                 TEXT(15) NOT NULL COLLATE NOCASE,
  Nombre_Animal      TEXT(50),
  Fecha_Nacimiento   DATE,
  Fecha_Estimada_SiNo BOOLEAN NOT NULL DEFAULT 0,
  Fecha_Ingreso      DATE,
  RC                 INTEGER,
  RC_Modi            SMALLINT,
  HBA_Animal         INTEGER,
  HBA_Padre          INTEGER,
  HBA_Madre          INTEGER,
  RP_Padre           TEXT(15),
  RP_Madre           TEXT(15),
  RC_Madre           INTEGER,
  Raza               SMALLINT,
  Categoria          SMALLINT,
  Seccion            SMALLINT,
  Cod_Origen         INTEGER,
  N_Evento_Alta      INTEGER,
  AltaPorNacimiento  BOOLEAN NOT NULL DEFAULT 0,
  Lote_1             TEXT(50),
  Lote_2             TEXT(50),
  Fecha_Alta         DATE,
  PRIMARY KEY (N_Entidad, N_Productor, N_Tambo, RP),
  FOREIGN KEY (N_Entidad, N_Productor, N_Tambo) REFERENCES Tambos (N_Entidad, N_Productor, N_Tambo)
    ON UPDATE CASCADE ON DELETE CASCADE
);

CREATE TABLE Eventos (
  N_Evento             INTEGER PRIMARY KEY AUTOINCREMENT,
  N_Entidad            INTEGER NOT NULL,
  N_Productor          INTEGER NOT NULL,
  N_Tambo              INTEGER NOT NULL,
  RP                   TEXT(15) NOT NULL COLLATE NOCASE,
  Fecha_Evento         DATE,
  Cod_Evento           SMALLINT,
  Codigo1              SMALLINT,
  Codigo2              SMALLINT,
  Codigo3              SMALLINT,
  Codigo4              SMALLINT,
  Codigo5              SMALLINT,
  Codigo_Comentario    SMALLINT,
  HBA_Toro             INTEGER,
  RP_Cria              TEXT(15),
  RP_Cria_2            TEXT(15),
  N_Partos             SMALLINT,
  N_Responsable        SMALLINT,
  N_Inseminador        SMALLINT,
  IniciaNuevaLactancia BOOLEAN NOT NULL DEFAULT 0,
  Fecha_Alta           DATE,
  FOREIGN KEY (N_Entidad, N_Productor, N_Tambo, RP) REFERENCES Animales (N_Entidad, N_Productor, N_Tambo, RP)
    ON UPDATE CASCADE ON DELETE CASCADE
);
CREATE INDEX Eventos_Animal ON Eventos (N_Entidad, N_Productor, N_Tambo, RP, Fecha_Evento);

CREATE TABLE Produccion_Inicio (
  N_Entidad   INTEGER NOT NULL,
  N_Productor INTEGER NOT NULL,
  N_Tambo     INTEGER NOT NULL,
  RP          TEXT(15) NOT NULL COLLATE NOCASE,
  N_Lactancia SMALLINT NOT NULL,
  Leche       SINGLE,
  Grasa       SINGLE,
  Proteinas   SINGLE,
  PRIMARY KEY (N_Entidad, N_Productor, N_Tambo, RP, N_Lactancia),
  FOREIGN KEY (N_Entidad, N_Productor, N_Tambo, RP) REFERENCES Animales (N_Entidad, N_Productor, N_Tambo, RP)
    ON UPDATE CASCADE ON DELETE CASCADE
);

-- Milk recording ----------------------------------------------------------

CREATE TABLE Controles (
  N_Entidad           INTEGER NOT NULL,
  N_Productor         INTEGER NOT NULL,
  N_Tambo             INTEGER NOT NULL,
  Fecha_Control       DATE NOT NULL,
  N_Inspector         SMALLINT,
  N_Laboratorista     SMALLINT,
  Fecha_Entrega_Lab   DATE,
  Hace_Analisis       BOOLEAN NOT NULL DEFAULT 0,
  CantidadOrdenes     SMALLINT,
  Hora_Inicio_1Ordene TIME,
  Hora_Inicio_2Ordene TIME,
  Hora_Inicio_3Ordene TIME,
  Hora_Fin_1Ordene    TIME,
  Hora_Fin_2Ordene    TIME,
  Hora_Fin_3Ordene    TIME,
  Fecha_Alta          DATE,
  PRIMARY KEY (N_Entidad, N_Productor, N_Tambo, Fecha_Control),
  FOREIGN KEY (N_Entidad, N_Productor, N_Tambo) REFERENCES Tambos (N_Entidad, N_Productor, N_Tambo)
    ON UPDATE CASCADE ON DELETE CASCADE
);

CREATE TABLE Produccion (
  N_Entidad     INTEGER NOT NULL,
  N_Productor   INTEGER NOT NULL,
  N_Tambo       INTEGER NOT NULL,
  Fecha_Control DATE NOT NULL,
  RP            TEXT(15) NOT NULL COLLATE NOCASE,
  Fila          INTEGER,
  Leche1        SINGLE,
  Leche2        SINGLE,
  Leche3        SINGLE,
  Grasa1        SINGLE,
  Grasa2        SINGLE,
  Grasa3        SINGLE,
  Proteina1     SINGLE,
  Proteina2     SINGLE,
  Proteina3     SINGLE,
  Lactosa1      SINGLE,
  Lactosa2      SINGLE,
  Lactosa3      SINGLE,
  Cel_Som1      DOUBLE,
  Cel_Som2      DOUBLE,
  Cel_Som3      DOUBLE,
  PRIMARY KEY (N_Entidad, N_Productor, N_Tambo, Fecha_Control, RP),
  FOREIGN KEY (N_Entidad, N_Productor, N_Tambo, Fecha_Control)
    REFERENCES Controles (N_Entidad, N_Productor, N_Tambo, Fecha_Control)
    ON UPDATE CASCADE ON DELETE CASCADE,
  FOREIGN KEY (N_Entidad, N_Productor, N_Tambo, RP) REFERENCES Animales (N_Entidad, N_Productor, N_Tambo, RP)
    ON UPDATE CASCADE ON DELETE CASCADE
);
CREATE INDEX Produccion_Animal ON Produccion (N_Entidad, N_Productor, N_Tambo, RP);

CREATE TABLE Borradores_Tambo (
  N_Entidad   INTEGER NOT NULL,
  N_Productor INTEGER NOT NULL,
  N_Tambo     INTEGER NOT NULL,
  Fila        INTEGER,
  RP          TEXT(15),
  FOREIGN KEY (N_Entidad, N_Productor, N_Tambo) REFERENCES Tambos (N_Entidad, N_Productor, N_Tambo)
    ON UPDATE CASCADE ON DELETE CASCADE
);
CREATE INDEX Borradores_Tambo_Fila ON Borradores_Tambo (N_Entidad, N_Productor, N_Tambo, Fila);

-- Semen -------------------------------------------------------------------

CREATE TABLE Termos (
  N_Entidad   INTEGER NOT NULL,
  N_Productor INTEGER NOT NULL,
  N_Termo     SMALLINT NOT NULL,
  Termo       TEXT(20),
  PRIMARY KEY (N_Entidad, N_Productor, N_Termo),
  FOREIGN KEY (N_Entidad, N_Productor) REFERENCES Productores (N_Entidad, N_Productor)
    ON UPDATE CASCADE ON DELETE CASCADE
);

CREATE TABLE Stock_Semen (
  N_Entidad      INTEGER NOT NULL,
  N_Productor    INTEGER NOT NULL,
  N_Termo        SMALLINT NOT NULL,
  HBA_Toro       INTEGER NOT NULL,
  Cantidad_Stock INTEGER,
  Apodo          TEXT(15),
  Abreviatura    TEXT(10),
  Fecha_Alta     DATE,
  PRIMARY KEY (N_Entidad, N_Productor, N_Termo, HBA_Toro),
  FOREIGN KEY (N_Entidad, N_Productor, N_Termo) REFERENCES Termos (N_Entidad, N_Productor, N_Termo)
    ON UPDATE CASCADE ON DELETE CASCADE
);

CREATE TABLE Compras_Semen (
  N_Entidad           INTEGER NOT NULL,
  N_Productor         INTEGER NOT NULL,
  N_Termo             SMALLINT NOT NULL,
  N_Factura           TEXT(12),
  Fecha_Factura       DATE,
  Centro_Inseminacion TEXT(50),
  HBA_Toro            INTEGER,
  Cantidad_Comprada   SMALLINT,
  Fecha_Alta          DATE,
  FOREIGN KEY (N_Entidad, N_Productor, N_Termo) REFERENCES Termos (N_Entidad, N_Productor, N_Termo)
    ON UPDATE CASCADE ON DELETE CASCADE
);
CREATE INDEX Compras_Semen_Termo ON Compras_Semen (N_Entidad, N_Productor, N_Termo, Fecha_Factura);

-- Code tables -------------------------------------------------------------

CREATE TABLE Tablas (
  Tabla             SMALLINT NOT NULL,
  Codigo            SMALLINT NOT NULL,
  Descripcion       TEXT(30),
  Descrip_Abreviada TEXT(10),
  Fija              BOOLEAN NOT NULL DEFAULT 0,
  OcultarEnNuevo    BOOLEAN NOT NULL DEFAULT 0,
  PRIMARY KEY (Tabla, Codigo)
);

-- A hidden mark outlives the code it hides (the code editor leaves it), so
-- it has no relation to Tablas.
CREATE TABLE Tipificaciones_Ocultas (
  Tabla       SMALLINT NOT NULL,
  Codigo      SMALLINT NOT NULL,
  N_Entidad   INTEGER NOT NULL,
  N_Productor INTEGER NOT NULL,
  N_Tambo     INTEGER NOT NULL,
  PRIMARY KEY (Tabla, Codigo, N_Entidad, N_Productor, N_Tambo),
  FOREIGN KEY (N_Entidad, N_Productor, N_Tambo) REFERENCES Tambos (N_Entidad, N_Productor, N_Tambo)
    ON UPDATE CASCADE ON DELETE CASCADE
);

-- Lots --------------------------------------------------------------------

CREATE TABLE Loteos (
  Cod_Loteo          INTEGER PRIMARY KEY AUTOINCREMENT,
  N_Entidad          INTEGER NOT NULL,
  N_Productor        INTEGER NOT NULL,
  N_Tambo            INTEGER NOT NULL,
  Fecha              DATE,
  Lote_Preparto_SiNo BOOLEAN NOT NULL DEFAULT 0,
  Id_Lote_Preparto   TEXT(15),
  Dias_Preparto      INTEGER,
  Id_Lote_Restante   TEXT(15),
  FOREIGN KEY (N_Entidad, N_Productor, N_Tambo) REFERENCES Tambos (N_Entidad, N_Productor, N_Tambo)
    ON UPDATE CASCADE ON DELETE CASCADE
);
CREATE INDEX Loteos_Tambo ON Loteos (N_Entidad, N_Productor, N_Tambo);

CREATE TABLE Lotes (
  Cod_Loteo                INTEGER NOT NULL,
  N_Lote                   INTEGER NOT NULL,
  Id_Lote                  TEXT(15),
  Dias_Lactancia_SiNo      BOOLEAN NOT NULL DEFAULT 0,
  Dias_Lactancia_Desde     INTEGER,
  Dias_Lactancia_Hasta     INTEGER,
  Produccion_SiNo          BOOLEAN NOT NULL DEFAULT 0,
  Produccion_Desde         SINGLE,
  Produccion_Hasta         SINGLE,
  Cantidad_Partos_SiNo     BOOLEAN NOT NULL DEFAULT 0,
  Cantidad_Partos_Desde    INTEGER,
  Cantidad_Partos_Hasta    INTEGER,
  Estado_Reproductivo_SiNo BOOLEAN NOT NULL DEFAULT 0,
  Estado_Reproductivo      TEXT(255),
  Operador                 TEXT(1),
  PRIMARY KEY (Cod_Loteo, N_Lote),
  FOREIGN KEY (Cod_Loteo) REFERENCES Loteos (Cod_Loteo)
    ON UPDATE CASCADE ON DELETE CASCADE
);

-- Reports -----------------------------------------------------------------

CREATE TABLE ListadosPersonales (
  N_listado            INTEGER PRIMARY KEY AUTOINCREMENT,
  Nombre               TEXT(255),
  Titulo               TEXT(255),
  IdentificarTambo     BOOLEAN NOT NULL DEFAULT 0,
  ColocarFecha         BOOLEAN NOT NULL DEFAULT 0,
  Lugar_Tecla_Acceso   SMALLINT,
  Atrib_Nombre_Fuente  TEXT(50),
  Atrib_Tamano         SINGLE,
  Atrib_Color          INTEGER,
  Atrib_ColorFondo     INTEGER,
  Atrib_Negrita        BOOLEAN NOT NULL DEFAULT 0,
  Atrib_Cursiva        BOOLEAN NOT NULL DEFAULT 0,
  Atrib_Subrayado      BOOLEAN NOT NULL DEFAULT 0,
  Atrib_Tachado        BOOLEAN NOT NULL DEFAULT 0
);

CREATE TABLE ListadosPersonalesCampos (
  Id                         INTEGER PRIMARY KEY AUTOINCREMENT,
  N_listado                  INTEGER NOT NULL,
  Posicion                   INTEGER,
  NombreCampo                TEXT(255),
  EtiquetaColumna            TEXT(255),
  Descripcion                TEXT,
  NombreParaUsuario          TEXT(255),
  Categoria                  INTEGER,
  Tipo                       SMALLINT,
  TipoOpciones               INTEGER,
  ValorNulo                  TEXT(255),
  Atrib_ColumnaPersonalizada BOOLEAN NOT NULL DEFAULT 0,
  Atrib_Nombre_Fuente        TEXT(50),
  Atrib_Tamano               SINGLE,
  Atrib_Color                INTEGER,
  Atrib_ColorFondo           INTEGER,
  Atrib_Negrita              BOOLEAN NOT NULL DEFAULT 0,
  Atrib_Cursiva              BOOLEAN NOT NULL DEFAULT 0,
  Atrib_Subrayado            BOOLEAN NOT NULL DEFAULT 0,
  Atrib_Tachado              BOOLEAN NOT NULL DEFAULT 0,
  FOREIGN KEY (N_listado) REFERENCES ListadosPersonales (N_listado)
    ON UPDATE CASCADE ON DELETE CASCADE
);
CREATE INDEX ListadosPersonalesCampos_Listado ON ListadosPersonalesCampos (N_listado, Posicion);

CREATE TABLE ListadosPersonalesExpresionesFiltro (
  N_listado              INTEGER NOT NULL,
  Situacion              SMALLINT,
  Condicion_Con_Anterior TEXT(1),
  Nombre_Tabla           TEXT(50),
  Categoria_Campo_1      SMALLINT,
  Nombre_Campo_1         TEXT(255),
  Operador               TEXT(2),
  Tipo_Elemento_2        SMALLINT,
  Categoria_Campo_2      SMALLINT,
  Nombre_Campo_2         TEXT(255),
  Texto                  TEXT(25),
  Numero                 SINGLE,
  Si_No                  BOOLEAN NOT NULL DEFAULT 0,
  Dias                   SMALLINT,
  FOREIGN KEY (N_listado) REFERENCES ListadosPersonales (N_listado)
    ON UPDATE CASCADE ON DELETE CASCADE
);
CREATE INDEX ListadosPersonalesExpresionesFiltro_Listado
  ON ListadosPersonalesExpresionesFiltro (N_listado, Situacion);

CREATE TABLE ListadosFijosOrigen (
  Nombre_Listado          TEXT(255),
  Origen                  TEXT(255),
  N_Entidad               INTEGER,
  N_Productor             INTEGER,
  Nombre_Est              TEXT(50),
  N_Tambo                 INTEGER,
  CualesColFilSeMuestran  TEXT,
  ColumnaOrdenacion       SMALLINT,
  Ajustar_Texto_A_Columna BOOLEAN NOT NULL DEFAULT 0,
  Ajustar_Grilla_A_Hoja   BOOLEAN NOT NULL DEFAULT 0
);
CREATE INDEX ListadosFijosOrigen_Listado ON ListadosFijosOrigen (Nombre_Listado);

CREATE TABLE ListadoFijoColumnasOrigen (
  Nombre_Listado TEXT(255),
  Origen         TEXT(255),
  N_Entidad      INTEGER,
  N_Productor    INTEGER,
  Nombre_Est     TEXT(50),
  N_Tambo        INTEGER,
  Id_Columna     TEXT(255),
  Ancho          INTEGER
);
CREATE INDEX ListadoFijoColumnasOrigen_Listado ON ListadoFijoColumnasOrigen (Nombre_Listado);

CREATE TABLE ListadoFijoColumnas (
  Nombre_Listado TEXT(255),
  Id_Columna     TEXT(255),
  Alineacion     SMALLINT
);
CREATE INDEX ListadoFijoColumnas_Listado ON ListadoFijoColumnas (Nombre_Listado);

-- System ------------------------------------------------------------------

CREATE TABLE Valores_Configuracion (
  Nombre_Valor TEXT(50) NOT NULL COLLATE NOCASE,
  Valor        TEXT(255),
  PRIMARY KEY (Nombre_Valor)
);

CREATE TABLE Operaciones (
  Nro_Operacion         INTEGER PRIMARY KEY AUTOINCREMENT,
  N_Entidad             INTEGER,
  N_Productor           INTEGER,
  N_Tambo               INTEGER,
  RP                    TEXT(15),
  N_Control             INTEGER,
  Fecha                 DATE,
  Hora                  TIME,
  Nombre_Usuario        TEXT(30),
  Cod_Operacion         INTEGER,
  Descripcion_Operacion TEXT(50)
);
