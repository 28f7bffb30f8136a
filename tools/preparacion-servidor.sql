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
-- El nombre de la tabla va como nombre de SQL, entre comillas cuando las
-- necesita ("mis vacas"): el programa lo lee hasta su fin.
CREATE OR REPLACE FUNCTION corvanel_aviso() RETURNS trigger LANGUAGE plpgsql AS
  $$BEGIN
    PERFORM pg_notify('cambios', quote_ident(TG_TABLE_NAME));
    PERFORM pg_notify('cambios_tambos', quote_ident(TG_TABLE_NAME));
    RETURN NULL;
  END$$;
-- El aviso de las filas que escribió una sentencia: "tabla op ids" (op I, U
-- o D por filas agregadas, cambiadas o borradas; ids, separados por comas,
-- de la columna que identifica las filas, el argumento del disparador), o la
-- tabla sola cuando no caben en un aviso o una actualización cambió ids.
-- Una sola consulta lee los ids de la sentencia (los viejos y los nuevos de
-- una actualización): cada sentencia de los que escriben paga poco, y con
-- ella el tiempo que tienen el turno de escribir.
CREATE OR REPLACE FUNCTION corvanel_aviso_filas() RETURNS trigger LANGUAGE plpgsql AS
  $$DECLARE
    columna text := TG_ARGV[0];  -- el único argumento
    tabla text := quote_ident(TG_TABLE_NAME);  -- como nombre de SQL
    consulta text;
    ids bigint ARRAY;     -- las filas escritas (las nuevas de una actualización), en orden
    viejas bigint ARRAY;  -- las de antes de una actualización
  BEGIN
    -- Más de mil filas se avisan como la tabla: no se juntan sus ids.
    consulta := format('SELECT array_agg(i ORDER BY i) FROM (SELECT %I::bigint AS i FROM %%s LIMIT 1001) f', columna);
    IF TG_OP = 'UPDATE' THEN
      EXECUTE format('SELECT (%s), (%s)', format(consulta, 'corvanel_nuevas'), format(consulta, 'corvanel_viejas'))
        INTO ids, viejas;
    ELSE
      EXECUTE format(consulta, CASE TG_OP WHEN 'DELETE' THEN 'corvanel_viejas' ELSE 'corvanel_nuevas' END) INTO ids;
    END IF;
    IF ids IS NULL THEN
      RETURN NULL;
    ELSIF cardinality(ids) > 1000 OR (TG_OP = 'UPDATE' AND viejas IS DISTINCT FROM ids) OR
          length(array_to_string(ids, ',')) > 7800 - length(tabla) THEN
      PERFORM pg_notify('cambios', tabla);
      PERFORM pg_notify('cambios_tambos', tabla);
    ELSE
      PERFORM pg_notify('cambios', tabla || ' ' || left(TG_OP, 1) || ' ' || array_to_string(ids, ','));
      PERFORM pg_notify('cambios_tambos', tabla || ' ' || left(TG_OP, 1) || ' ' || array_to_string(ids, ','));
    END IF;
    RETURN NULL;
  END$$;
-- El aviso de las filas de una tabla con tambo (N_Entidad, N_Productor y
-- N_Tambo): el de corvanel_aviso_filas por "cambios", y por
-- "cambios_tambos" uno por tambo de las filas, "tabla op e/p/t ids" (para
-- una fila que cambió de tambo, en los avisos de los dos).
CREATE OR REPLACE FUNCTION corvanel_aviso_tambos() RETURNS trigger LANGUAGE plpgsql AS
  $$DECLARE
    columna text := TG_ARGV[0];  -- el único argumento
    tabla text := quote_ident(TG_TABLE_NAME);  -- como nombre de SQL
    consulta text;
    ids bigint ARRAY;     -- las filas escritas (las nuevas de una actualización), en orden
    de text ARRAY;        -- el tambo de cada una
    tambo text;           -- el primero y el último de esos tambos
    ultimo text;
    viejas bigint ARRAY;  -- las de antes de una actualización, y sus tambos
    de_viejas text ARRAY;
    grupo record;
  BEGIN
    consulta := format('SELECT array_agg(i ORDER BY i) AS ids, array_agg(t ORDER BY i) AS de, min(t) AS tambo, '
                       'max(t) AS ultimo FROM (SELECT %I::bigint AS i, concat_ws(''/'', n_entidad, '
                       'n_productor, n_tambo) AS t FROM %%s LIMIT 1001) f', columna);
    IF TG_OP = 'UPDATE' THEN
      EXECUTE format('SELECT n.ids, n.de, n.tambo, n.ultimo, v.ids, v.de FROM (%s) n, (%s) v',
                     format(consulta, 'corvanel_nuevas'), format(consulta, 'corvanel_viejas'))
        INTO ids, de, tambo, ultimo, viejas, de_viejas;
    ELSE
      EXECUTE format(consulta, CASE TG_OP WHEN 'DELETE' THEN 'corvanel_viejas' ELSE 'corvanel_nuevas' END)
        INTO ids, de, tambo, ultimo;
    END IF;
    IF ids IS NULL THEN
      RETURN NULL;
    ELSIF cardinality(ids) > 1000 OR (TG_OP = 'UPDATE' AND viejas IS DISTINCT FROM ids) OR
          length(array_to_string(ids, ',')) > 7800 - length(tabla) THEN
      PERFORM pg_notify('cambios', tabla);
      PERFORM pg_notify('cambios_tambos', tabla);
      RETURN NULL;
    END IF;
    PERFORM pg_notify('cambios', tabla || ' ' || left(TG_OP, 1) || ' ' || array_to_string(ids, ','));
    IF tambo = ultimo AND (TG_OP <> 'UPDATE' OR de_viejas = de) THEN
      -- Las filas de un tambo, que siguen en él (lo de casi toda sentencia).
      PERFORM pg_notify('cambios_tambos', tabla || ' ' || left(TG_OP, 1) || ' ' || tambo || ' ' ||
                                          array_to_string(ids, ','));
    ELSE
      FOR grupo IN SELECT t, string_agg(i::text, ',' ORDER BY i) AS l
                     FROM (SELECT * FROM unnest(ids, de) AS n(i, t) UNION
                           SELECT * FROM unnest(viejas, de_viejas) AS v(i, t)) f
                    GROUP BY t LOOP
        PERFORM pg_notify('cambios_tambos', tabla || ' ' || left(TG_OP, 1) || ' ' || grupo.t || ' ' ||
                                            grupo.l);
      END LOOP;
    END IF;
    RETURN NULL;
  END$$;
-- La versión de esos avisos, por la que el programa sabe si una base
-- preparada antes los tiene ya así (si no, un usuario que puede prepararla
-- los pone al abrirla).
COMMENT ON FUNCTION corvanel_aviso_tambos() IS 'corvanel avisos 3';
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
-- Las sesiones del programa abiertas en la base: cada conexión del programa
-- anota al empezar cómo se presenta ("Corvanelo/equipo/proceso/instalación")
-- y el programa borra sus anotaciones al cerrar su última conexión. Un
-- programa anotado que no tiene ninguna conexión viva es uno que todavía no
-- volvió a conectarse desde que se reinició el servidor, o que terminó sin
-- cerrar: "No usar en red" pregunta por esos equipos antes de dejar de
-- compartir la base. La hace quien puede crear en la base (su dueño), en un
-- esquema aparte: no es una tabla de los datos del programa.
DO $$BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_namespace WHERE nspname = 'corvanel') AND
       has_database_privilege(current_database(), 'CREATE') THEN
      CREATE SCHEMA corvanel;
      CREATE TABLE corvanel.sesiones (nombre text NOT NULL, desde timestamptz NOT NULL DEFAULT now(),
                                      usuario text DEFAULT session_user, proceso integer, clave integer);
      GRANT USAGE ON SCHEMA corvanel TO PUBLIC;
      GRANT SELECT, DELETE ON corvanel.sesiones TO PUBLIC;
    END IF;
  END$$;
-- Cada anotación es lo que el servidor mismo sabe de la conexión que la
-- hizo: su usuario (el de su inicio de sesión), su proceso en el servidor y
-- un cerrojo de ese proceso que vive lo que vive la conexión. Sólo la hace
-- corvanel.anotar_sesion(), que corre como el dueño de la tabla: los
-- usuarios del programa no escriben en ella, y sólo borran las suyas (las
-- de los otros les quedan a la vista, y "No usar en red" y
-- servidor-postgresql.sh siguen viéndolas); el dueño borra todas. Un
-- equipo está ausente cuando ninguna conexión anotada con su nombre y su
-- usuario sigue viva (corvanel.sesiones_ausentes). En una tabla hecha
-- antes, las anotaciones de las sesiones conectadas entonces pasan a su
-- usuario; las anteriores a esta regla no tienen conexión y cuentan como
-- ausentes hasta que su programa vuelve a anotarse o se borran. La regla de
-- hoy lleva su marca (el comentario de corvanel.anotar_sesion): una tabla
-- con una regla anterior la recibe del dueño.
DO $$DECLARE
    tabla oid := to_regclass('corvanel.sesiones');
  BEGIN
    IF tabla IS NOT NULL AND coalesce(obj_description(to_regprocedure('corvanel.anotar_sesion()'), 'pg_proc'), '') <>
                             'corvanel sesiones 3' AND
       pg_has_role((SELECT relowner FROM pg_class WHERE oid = tabla), 'USAGE') THEN
      IF NOT EXISTS (SELECT 1 FROM pg_attribute WHERE attrelid = tabla AND attname = 'usuario' AND NOT attisdropped) THEN
        ALTER TABLE corvanel.sesiones ADD COLUMN usuario text;
        UPDATE corvanel.sesiones s SET usuario = a.usename FROM pg_stat_activity a
         WHERE a.datname = current_database() AND a.application_name = s.nombre AND a.usename IS NOT NULL;
      END IF;
      ALTER TABLE corvanel.sesiones ALTER COLUMN usuario SET DEFAULT session_user,
        ADD COLUMN IF NOT EXISTS proceso integer, ADD COLUMN IF NOT EXISTS clave integer,
        DROP CONSTRAINT IF EXISTS sesiones_pkey;
      CREATE UNIQUE INDEX IF NOT EXISTS sesiones_clave ON corvanel.sesiones (clave);
      CREATE INDEX IF NOT EXISTS sesiones_nombre ON corvanel.sesiones (nombre);
      CREATE SEQUENCE IF NOT EXISTS corvanel.sesiones_claves AS integer CYCLE;
      REVOKE ALL ON corvanel.sesiones FROM PUBLIC;
      GRANT SELECT, DELETE ON corvanel.sesiones TO PUBLIC;
      DROP POLICY IF EXISTS leer ON corvanel.sesiones;
      DROP POLICY IF EXISTS anotar ON corvanel.sesiones;
      DROP POLICY IF EXISTS borrar ON corvanel.sesiones;
      CREATE POLICY leer ON corvanel.sesiones FOR SELECT USING (true);
      CREATE POLICY borrar ON corvanel.sesiones FOR DELETE USING (usuario = session_user);
      ALTER TABLE corvanel.sesiones ENABLE ROW LEVEL SECURITY;
      -- Si sigue viva la conexión del proceso `proceso` del servidor que tomó
      -- el cerrojo `clave` de las anotaciones (clase "Cors"): el cerrojo se
      -- va cuando la conexión termina, como sea que termine, y un número de
      -- proceso que el servidor vuelve a dar después no lo tiene.
      CREATE OR REPLACE FUNCTION corvanel.sesion_viva(proceso integer, clave integer) RETURNS boolean
        LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp AS
        $f$SELECT EXISTS (SELECT 1 FROM pg_locks l WHERE l.locktype = 'advisory' AND l.granted AND
                            l.classid = 1131377267 AND l.objid = clave AND l.objsubid = 2 AND l.pid = proceso AND
                            l.database = (SELECT oid FROM pg_database WHERE datname = current_database()))$f$;
      -- Anota la conexión que la llama, con el nombre con que se presenta
      -- (sólo en la forma del programa: con otro no anota nada), una vez.
      -- Las anotaciones de su usuario con ese nombre cuya conexión terminó se
      -- borran: las conexiones del programa van y vienen mientras corre.
      CREATE OR REPLACE FUNCTION corvanel.anotar_sesion() RETURNS boolean
        LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS
        $f$DECLARE
            nombre_sesion text := current_setting('application_name');
            nueva integer;
          BEGIN
            IF nombre_sesion !~ '^Corvanelo/[^/]*/[0-9]+/[^/]+$' THEN
              RETURN false;
            END IF;
            IF EXISTS (SELECT 1 FROM corvanel.sesiones s WHERE s.proceso = pg_backend_pid() AND
                         s.nombre = nombre_sesion AND s.usuario = session_user AND
                         corvanel.sesion_viva(s.proceso, s.clave)) THEN
              RETURN true;
            END IF;
            DELETE FROM corvanel.sesiones s WHERE s.nombre = nombre_sesion AND s.usuario = session_user AND
                                                  NOT corvanel.sesion_viva(s.proceso, s.clave);
            LOOP
              nueva := nextval('corvanel.sesiones_claves');
              EXIT WHEN NOT EXISTS (SELECT 1 FROM corvanel.sesiones s WHERE s.clave = nueva) AND
                        pg_try_advisory_lock(1131377267, nueva);
            END LOOP;
            INSERT INTO corvanel.sesiones (nombre, usuario, proceso, clave)
              VALUES (nombre_sesion, session_user, pg_backend_pid(), nueva);
            RETURN true;
          END$f$;
      REVOKE ALL ON FUNCTION corvanel.anotar_sesion() FROM PUBLIC;
      GRANT EXECUTE ON FUNCTION corvanel.anotar_sesion() TO PUBLIC;
      -- Los programas anotados de los que ya no queda ninguna conexión viva:
      -- cada nombre y usuario una vez, con la hora de su primera anotación.
      CREATE OR REPLACE FUNCTION corvanel.sesiones_ausentes() RETURNS TABLE (nombre text, usuario text, desde timestamptz)
        LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp AS
        $f$SELECT s.nombre, s.usuario, min(s.desde) FROM corvanel.sesiones s GROUP BY s.nombre, s.usuario
            HAVING NOT bool_or(corvanel.sesion_viva(s.proceso, s.clave))$f$;
      COMMENT ON FUNCTION corvanel.anotar_sesion() IS 'corvanel sesiones 3';
    END IF;
  END$$;
