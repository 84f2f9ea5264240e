-- A login role for the desks of a shared Quorvel database: it reads and
-- writes the subjects, but may only add to the audit trail, never change
-- or remove an entry. Run as the database's owner, after the first desk has
-- made the tables (psql -d quorvel -f server-role.sql), then set a password with
-- \password quorvel_desk.
CREATE ROLE quorvel_desk LOGIN;
GRANT CONNECT ON DATABASE quorvel TO quorvel_desk;
GRANT USAGE ON SCHEMA public TO quorvel_desk;
GRANT SELECT, INSERT, UPDATE, DELETE ON "ide", "Answer", "AnswerLink" TO quorvel_desk;
GRANT SELECT, UPDATE ON "Theme" TO quorvel_desk;
GRANT SELECT ON "QU" TO quorvel_desk;
GRANT SELECT, INSERT ON "AuditTrail" TO quorvel_desk;
REVOKE UPDATE, DELETE, TRUNCATE ON "AuditTrail" FROM quorvel_desk;
