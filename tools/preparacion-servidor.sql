-- Lo que la base de datos del servidor necesita antes de que el programa
-- trabaje en ella: las intercalaciones ICU "es" y "nocase", la función
-- ifnull y la que llaman los disparadores que avisan de los cambios. La
-- ejecuta servidor-postgresql.sh como dueño de las tablas, y el programa,
-- que la lleva dentro, la primera vez que abre una base nueva.
CREATE COLLATION IF NOT EXISTS es (provider = icu, locale = 'es-u-ks-level2', deterministic = false);
CREATE COLLATION IF NOT EXISTS nocase (provider = icu, locale = 'und-u-ks-level2', deterministic = false);
CREATE OR REPLACE FUNCTION ifnull(anycompatible, anycompatible) RETURNS anycompatible
  LANGUAGE sql IMMUTABLE AS 'SELECT COALESCE($1, $2)';
CREATE OR REPLACE FUNCTION corvanel_aviso() RETURNS trigger LANGUAGE plpgsql AS
  $$BEGIN PERFORM pg_notify('cambios', TG_TABLE_NAME); RETURN NULL; END$$;
