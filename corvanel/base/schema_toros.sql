-- Structure of the bull register (Bases/Base-tr.db). The build turns this
-- script into the blank template Bdtoros.db. A bull is identified by its
-- herd-book number; readers seek it through the index "ÍndHBA".

CREATE TABLE TOROS (
  HBA_Toro     INTEGER NOT NULL,
  RP_Toro      TEXT(50),
  Nombre_Toro  TEXT(50),
  Fec_Nac_Toro DATE
);
CREATE UNIQUE INDEX "ÍndHBA" ON TOROS (HBA_Toro);
