-- Lo que la base de datos del servidor necesita antes de que el programa
-- trabaje en ella: las intercalaciones ICU "es" y "nocase", la función
-- ifnull y las que llaman los disparadores que avisan de los cambios. La
-- ejecuta servidor-postgresql.sh como dueño de las tablas, y el programa,
-- que la lleva dentro, la primera vez que abre una base nueva.
CREATE COLLATION IF NOT EXISTS es (provider = icu, locale = 'es-u-ks-level2', deterministic = false);
CREATE COLLATION IF NOT EXISTS nocase (provider = icu, locale = 'und-u-ks-level2', deterministic = false);
CREATE OR REPLACE FUNCTION ifnull(anycompatible, anycompatible) RETURNS anycompatible
  LANGUAGE sql IMMUTABLE AS 'SELECT COALESCE($1, $2)';
-- Los avisos van por dos canales: "cambios", como los leían las versiones
-- anteriores del programa, y "cambios_tambos", que escucha el programa
-- cuando la base tiene corvanel_aviso_tambos (las filas de una tabla con
-- tambo se avisan con su tambo).
CREATE OR REPLACE FUNCTION corvanel_aviso() RETURNS trigger LANGUAGE plpgsql AS
  $$BEGIN
    PERFORM pg_notify('cambios', TG_TABLE_NAME);
    PERFORM pg_notify('cambios_tambos', TG_TABLE_NAME);
    RETURN NULL;
  END$$;
-- El aviso de las filas que escribió una sentencia: "tabla op ids" (op I, U
-- o D por filas agregadas, cambiadas o borradas; ids, separados por comas,
-- de la columna que identifica las filas, el argumento del disparador), o la
-- tabla sola cuando no caben en un aviso o una actualización cambió ids.
CREATE OR REPLACE FUNCTION corvanel_aviso_filas() RETURNS trigger LANGUAGE plpgsql AS
  $$DECLARE
    columna text := array_to_string(TG_ARGV, '');  -- el único argumento (sin corchetes, que el programa traduce)
    ids text;
    filas bigint;
    mismas boolean := true;
  BEGIN
    -- Más de mil filas se avisan como la tabla: no se juntan sus ids.
    IF TG_OP = 'INSERT' THEN
      EXECUTE format('SELECT string_agg(i::text, '',''), count(*) FROM (SELECT %I AS i FROM corvanel_nuevas '
                     'LIMIT 1001) f', columna) INTO ids, filas;
    ELSIF TG_OP = 'DELETE' THEN
      EXECUTE format('SELECT string_agg(i::text, '',''), count(*) FROM (SELECT %I AS i FROM corvanel_viejas '
                     'LIMIT 1001) f', columna) INTO ids, filas;
    ELSE
      EXECUTE format('SELECT string_agg(n::text, '',''), count(*), bool_and(n IS NOT NULL AND v IS NOT NULL) FROM '
                     '(SELECT n.%1$I AS n, v.%1$I AS v FROM corvanel_nuevas n FULL JOIN corvanel_viejas v ON '
                     'v.%1$I = n.%1$I LIMIT 1001) f', columna) INTO ids, filas, mismas;
    END IF;
    IF filas = 0 THEN
      RETURN NULL;
    ELSIF filas > 1000 OR mismas IS FALSE OR length(ids) > 7800 - length(TG_TABLE_NAME) THEN
      PERFORM pg_notify('cambios', TG_TABLE_NAME);
      PERFORM pg_notify('cambios_tambos', TG_TABLE_NAME);
    ELSE
      PERFORM pg_notify('cambios', TG_TABLE_NAME || ' ' || left(TG_OP, 1) || ' ' || ids);
      PERFORM pg_notify('cambios_tambos', TG_TABLE_NAME || ' ' || left(TG_OP, 1) || ' ' || ids);
    END IF;
    RETURN NULL;
  END$$;
-- El aviso de las filas de una tabla con tambo (N_Entidad, N_Productor y
-- N_Tambo): el de corvanel_aviso_filas por "cambios", y por
-- "cambios_tambos" uno por tambo de las filas, "tabla op e/p/t ids" (para
-- una fila que cambió de tambo, en los avisos de los dos).
CREATE OR REPLACE FUNCTION corvanel_aviso_tambos() RETURNS trigger LANGUAGE plpgsql AS
  $$DECLARE
    columna text := array_to_string(TG_ARGV, '');  -- el único argumento (sin corchetes, que el programa traduce)
    ids text;
    filas bigint;
    mismas boolean := true;
    grupo record;
    consulta text;
  BEGIN
    IF TG_OP = 'INSERT' THEN
      consulta := format('SELECT %I AS i, concat_ws(''/'', n_entidad, n_productor, n_tambo) AS t FROM '
                         'corvanel_nuevas', columna);
    ELSIF TG_OP = 'DELETE' THEN
      consulta := format('SELECT %I AS i, concat_ws(''/'', n_entidad, n_productor, n_tambo) AS t FROM '
                         'corvanel_viejas', columna);
    ELSE
      -- Si las filas conservaron su id (si no, se avisa sólo la tabla).
      EXECUTE format('SELECT bool_and(n IS NOT NULL AND v IS NOT NULL) FROM (SELECT n.%1$I AS n, v.%1$I AS v '
                     'FROM corvanel_nuevas n FULL JOIN corvanel_viejas v ON v.%1$I = n.%1$I LIMIT 1001) f',
                     columna) INTO mismas;
      consulta := format('SELECT %1$I AS i, concat_ws(''/'', n_entidad, n_productor, n_tambo) AS t FROM '
                         'corvanel_nuevas UNION SELECT %1$I, concat_ws(''/'', n_entidad, n_productor, n_tambo) '
                         'FROM corvanel_viejas', columna);
    END IF;
    EXECUTE format('SELECT string_agg(i::text, '',''), count(*) FROM (SELECT DISTINCT i FROM (%s) f LIMIT 1001) g',
                   consulta) INTO ids, filas;
    IF filas = 0 THEN
      RETURN NULL;
    ELSIF filas > 1000 OR mismas IS FALSE OR length(ids) > 7800 - length(TG_TABLE_NAME) THEN
      PERFORM pg_notify('cambios', TG_TABLE_NAME);
      PERFORM pg_notify('cambios_tambos', TG_TABLE_NAME);
      RETURN NULL;
    END IF;
    PERFORM pg_notify('cambios', TG_TABLE_NAME || ' ' || left(TG_OP, 1) || ' ' || ids);
    FOR grupo IN EXECUTE format('SELECT t, string_agg(i::text, '','' ORDER BY i) AS ids FROM (%s) f GROUP BY t',
                                consulta) LOOP
      PERFORM pg_notify('cambios_tambos', TG_TABLE_NAME || ' ' || left(TG_OP, 1) || ' ' || grupo.t || ' ' ||
                                          grupo.ids);
    END LOOP;
    RETURN NULL;
  END$$;
-- Los disparadores de ese aviso en una tabla; `columna` identifica sus filas.
CREATE OR REPLACE FUNCTION corvanel_poner_avisos(tabla regclass, columna text) RETURNS void LANGUAGE plpgsql AS
  $$DECLARE
    funcion text := CASE WHEN (SELECT count(*) FROM pg_attribute WHERE attrelid = tabla AND NOT attisdropped AND
                                 attname IN ('n_entidad', 'n_productor', 'n_tambo')) = 3
                    THEN 'corvanel_aviso_tambos' ELSE 'corvanel_aviso_filas' END;
  BEGIN
    EXECUTE format('DROP TRIGGER IF EXISTS corvanel_aviso_altas ON %s', tabla);
    EXECUTE format('DROP TRIGGER IF EXISTS corvanel_aviso_cambios ON %s', tabla);
    EXECUTE format('DROP TRIGGER IF EXISTS corvanel_aviso_bajas ON %s', tabla);
    EXECUTE format('DROP TRIGGER IF EXISTS corvanel_aviso_vaciado ON %s', tabla);
    EXECUTE format('CREATE TRIGGER corvanel_aviso_altas AFTER INSERT ON %s REFERENCING NEW TABLE AS '
                   'corvanel_nuevas FOR EACH STATEMENT EXECUTE FUNCTION %s(%L)', tabla, funcion, columna);
    EXECUTE format('CREATE TRIGGER corvanel_aviso_cambios AFTER UPDATE ON %s REFERENCING OLD TABLE AS '
                   'corvanel_viejas NEW TABLE AS corvanel_nuevas FOR EACH STATEMENT EXECUTE FUNCTION '
                   '%s(%L)', tabla, funcion, columna);
    EXECUTE format('CREATE TRIGGER corvanel_aviso_bajas AFTER DELETE ON %s REFERENCING OLD TABLE AS '
                   'corvanel_viejas FOR EACH STATEMENT EXECUTE FUNCTION %s(%L)', tabla, funcion, columna);
    EXECUTE format('CREATE TRIGGER corvanel_aviso_vaciado AFTER TRUNCATE ON %s FOR EACH STATEMENT EXECUTE '
                   'FUNCTION corvanel_aviso()', tabla);
  END$$;
-- Las tablas de versiones anteriores, que avisaban sólo la tabla o las
-- filas sin su tambo, avisan desde ahora las filas con su tambo.
DO $$DECLARE
    t record;
  BEGIN
    FOR t IN SELECT c.oid::regclass AS tabla,
                    (SELECT a.attname::text FROM pg_attribute a WHERE a.attrelid = c.oid AND a.attnum > 0 AND
                       NOT a.attisdropped AND a.attidentity <> '' ORDER BY a.attname <> 'rowid', a.attnum LIMIT 1)
                      AS columna
               FROM pg_trigger g JOIN pg_class c ON c.oid = g.tgrelid JOIN pg_proc p ON p.oid = g.tgfoid
              WHERE g.tgname = 'corvanel_aviso_cambios' AND
                    (p.proname = 'corvanel_aviso' OR (p.proname = 'corvanel_aviso_filas' AND
                     (SELECT count(*) FROM pg_attribute a WHERE a.attrelid = c.oid AND NOT a.attisdropped AND
                        a.attname IN ('n_entidad', 'n_productor', 'n_tambo')) = 3)) AND
                    c.relnamespace = current_schema()::regnamespace LOOP
      IF t.columna IS NOT NULL THEN
        PERFORM corvanel_poner_avisos(t.tabla, t.columna);
      END IF;
    END LOOP;
  END$$;
-- Las sesiones del programa abiertas en la base: cada sesión anota al
-- empezar cómo se presenta ("Corvanelo/equipo/proceso") y el programa la
-- borra al cerrar su última conexión. Una sesión anotada que no está
-- conectada es un programa que todavía no volvió a conectarse desde que se
-- reinició el servidor, o que terminó sin cerrar: "No usar en red" pregunta
-- por esos equipos antes de dejar de compartir la base. La hace quien puede
-- crear en la base (su dueño), en un esquema aparte: no es una tabla de los
-- datos del programa.
DO $$BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_namespace WHERE nspname = 'corvanel') AND
       has_database_privilege(current_database(), 'CREATE') THEN
      CREATE SCHEMA corvanel;
      CREATE TABLE corvanel.sesiones (nombre text PRIMARY KEY, desde timestamptz NOT NULL DEFAULT now());
      GRANT USAGE ON SCHEMA corvanel TO PUBLIC;
      GRANT SELECT, INSERT, DELETE ON corvanel.sesiones TO PUBLIC;
    END IF;
  END$$;
